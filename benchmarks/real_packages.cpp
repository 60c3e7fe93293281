// ostrel-real-benchmarks: fromData and fromFile on every package of a folder of passes
// written by others, against the floor and libzip, package by package and as the median.

#include "fixtures.h"
#include "floor.h"
#include "libzip_baseline.h"
#include "pass.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QStringList>
#include <QtEndian>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Ostrel;

namespace {

// The two loads measured, as the benchmarks' names begin.
const std::string FromData = "FromData";
// Neither name may contain a slash: ReportRuns splits a benchmark's name at the first one to tell
// the load from the package.
const std::string FromFile = "FromFile";

// One package that passed preparePackage's checks, with both ways to reach it: its path for the
// file benchmarks, its bytes and spans for the others.
struct RealPackage
{
    std::string name; // the path below the folder
    QString fileName;
    Package package;
    // pass.json fails the first parse: loading parses it twice, the floor once.
    bool repaired = false;
};

// Where the member called name keeps its data, found through the central directory,
// since writers that use data descriptors leave the sizes out of the local headers.
std::optional<MemberSpan> findMember(const QByteArray &zip, QByteArrayView name)
{
    // Compares length with the room left instead of adding it to at, so that the sum cannot
    // overflow. In an archive of 100 bytes, 20 bytes at 90 do not fit, as only 10 are left.
    const auto fits = [&zip](qsizetype at, qsizetype length) {
        return at >= 0 && length >= 0 && at <= zip.size() && length <= zip.size() - at;
    };
    // Neither reader checks bounds; the caller must have made sure that the bytes exist. ZIP
    // stores its numbers in little-endian order, whatever the host uses.
    const auto read16 = [&zip](qsizetype at) {
        return qsizetype(qFromLittleEndian<quint16>(zip.constData() + at));
    };
    const auto read32 = [&zip](qsizetype at) {
        return qsizetype(qFromLittleEndian<quint32>(zip.constData() + at));
    };
    // The end record takes at least 22 bytes and may be followed by a comment of unknown length,
    // so the search starts at the last possible place and goes backwards. An archive shorter than
    // 22 bytes starts below 0 and is given up at once.
    qsizetype end = zip.size() - 22;
    while (end >= 0 && read32(end) != 0x06054b50)
        --end;
    if (end < 0)
        return std::nullopt;
    qsizetype position = read32(end + 16);
    for (qsizetype count = read16(end + 10); count > 0; --count) {
        // The fixed 46 bytes of an entry must be there before any field is read. A damaged entry
        // ends the search, since its lengths could not lead to the next one.
        if (!fits(position, 46) || read32(position) != 0x02014b50)
            return std::nullopt;
        const qsizetype nameLength = read16(position + 28);
        const qsizetype method = read16(position + 10);
        const qsizetype local = read32(position + 42);
        // The order matters: the name is sliced only once it is known to fit, and the local header
        // is accepted only if its 30 fixed bytes exist. Methods other than 0 (stored) and 8
        // (deflated) are passed over, as expandMember handles just these two.
        if (fits(position + 46, nameLength)
            && QByteArrayView(zip).sliced(position + 46, nameLength) == name && fits(local, 30)
            && (method == 0 || method == 8)) {
            // The name and extra lengths come from the local header, because its extra field may
            // differ in length from the central one. With a local header at 0, the name pass.json
            // and no extra field, the data starts at 0 + 30 + 9 + 0 = 39. A found member thus
            // never has the offset 0 that marks a missing one.
            const qsizetype data = local + 30 + read16(local + 26) + read16(local + 28);
            const MemberSpan span {data, read32(position + 20), read32(position + 24), method == 0};
            return fits(data, span.compressedSize) ? std::optional(span) : std::nullopt;
        }
        // Steps over the fixed part, the name, the extra field and the comment: 46 + 9 = 55 bytes
        // for pass.json without the last two.
        position += 46 + nameLength + read16(position + 30) + read16(position + 32);
    }
    return std::nullopt;
}

// The package in fileName as the benchmarks need it, or the reason why it cannot be used.
std::optional<RealPackage> preparePackage(
    const QString &fileName, const std::string &name, std::string &reason)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = "cannot be read";
        return std::nullopt;
    }
    RealPackage real {name, fileName, Package {}, false};
    Package &package = real.package;
    package.bytes = file.readAll();
    // The load comes first because the pass itself tells which language it chose, and the floor
    // must read that same table.
    const std::unique_ptr<Pass> pass(Pass::fromData(package.bytes));
    if (!pass) {
        reason = "does not load";
        return std::nullopt;
    }
    const QString language = pass->localizationLanguage();
    package.stringsName
        = language.isEmpty() ? QByteArray() : language.toUtf8() + ".lproj/pass.strings";
    const std::optional<MemberSpan> passJson = findMember(package.bytes, "pass.json");
    // A pass without a table gets an empty span, which counts as found and later expands to
    // nothing. Only a table that is named but cannot be located leaves this without a value.
    const std::optional<MemberSpan> strings = package.stringsName.isEmpty()
        ? std::optional(MemberSpan {})
        : findMember(package.bytes, package.stringsName);
    if (!passJson || !strings) {
        reason = "has members where the floor cannot find them";
        return std::nullopt;
    }
    package.passJson = *passJson;
    package.strings = *strings;

    // A floor or baseline that read less than the load would flatter the library.
    const FloorResult floor = floorFromData(package);
    const FloorResult fromFile = floorFromFile(fileName, package);
    const FloorResult libzip = libzipFromData(package);
    const FloorResult libzipFile = libzipFromFile(fileName, package);
    const FloorResult whole = floorReadingWholeFile(fileName, package);
    // Each of the other four readers is compared with floorFromData, so agreement with it means
    // that all five agree.
    const bool same = libzip.passObject == floor.passObject && libzip.strings == floor.strings
        && fromFile.passObject == floor.passObject && fromFile.strings == floor.strings
        && whole.passObject == floor.passObject && whole.strings == floor.strings
        && libzipFile.passObject == floor.passObject && libzipFile.strings == floor.strings;
    // An empty object means that Qt's parser refused the text or found no members in it, although
    // the load succeeded. The next condition then wants a formatVersion from the loaded pass, as
    // proof that the load did get something out of it.
    real.repaired = floor.passObject.isEmpty();
    if (!same || (real.repaired && pass->rawValue(QLatin1String("formatVersion")).isUndefined())
        || package.stringsName.isEmpty() != floor.strings.isEmpty()
        || !std::unique_ptr<Pass>(Pass::fromFile(fileName))) {
        reason = "reads differently through the floor, libzip or fromFile";
        return std::nullopt;
    }
    return real;
}

// Passes no second floor: the bytes are already in memory, so there is no file reading to account
// for.
void measureFromData(benchmark::State &state, const RealPackage &real)
{
    const Package &package = real.package;
    measureAgainstFloor(
        state, [&] { benchmark::DoNotOptimize(floorFromData(package)); },
        [&] {
            const std::unique_ptr<Pass> pass(Pass::fromData(package.bytes));
            // Handing the pointer over keeps the compiler from treating the load's result as
            // unused.
            benchmark::DoNotOptimize(pass.get());
        },
        [&] { benchmark::DoNotOptimize(libzipFromData(package)); });
}

// Compares four pieces of work instead of three, so the summary for this load has two more
// columns.
void measureFromFile(benchmark::State &state, const RealPackage &real)
{
    measureAgainstFloor(
        state, [&] { benchmark::DoNotOptimize(floorFromFile(real.fileName, real.package)); },
        [&] {
            const std::unique_ptr<Pass> pass(Pass::fromFile(real.fileName));
            benchmark::DoNotOptimize(pass.get());
        },
        [&] { benchmark::DoNotOptimize(libzipFromFile(real.fileName, real.package)); },
        // fromFile() reads the whole file once, which the floor does not.
        [&] { benchmark::DoNotOptimize(floorReadingWholeFile(real.fileName, real.package)); });
}

// Takes a copy because it sorts. 1, 2 and 3 give 2; 1, 2, 3 and 4 give (2 + 3) / 2 = 2.5; no
// values give 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// What one benchmark measured: its median across repetitions when there are several.
struct Measurement
{
    // ReportRuns and printTable fill this struct by position, so the order of the fields must
    // match both lists.
    std::string package;
    double loadUs = 0;
    double floorUs = 0;
    double ratio = 0;
    double libzipUs = 0;
    double libzipX = 0;
    // For fromFile, the floor of a reader that reads the whole file, and the load over it.
    double wholeFloorUs = 0;
    // This and wholeFloorUs stay 0 for fromData, which has no second floor.
    double wholeRatio = 0;
};

// The console's output, then a table of every package and the medians over them.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    // Keeps only each package's repaired flag, under the same relative path that its benchmarks'
    // names end in.
    explicit SummaryReporter(const std::vector<RealPackage> &packages)
    {
        for (const RealPackage &real : packages)
            m_repaired[real.name] = real.repaired;
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Without repetitions the single run counts; with them only the median does. Taking
            // both kinds would list a package several times, and the mean or deviation would pass
            // for a measurement.
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || !(single || median))
                continue;
            const std::string &name = run.run_name.function_name;
            // Only the first slash separates, since the package's path may have more:
            // FromFile/trips/a.pkpass gives FromFile and trips/a.pkpass.
            const std::size_t slash = name.find('/');
            // A counter that the benchmark did not set reads as 0, as floor2_us does for fromData.
            const auto counter = [&run](const char *key) {
                const auto found = run.counters.find(key);
                return found == run.counters.end() ? 0.0 : found->second.value;
            };
            // The adjusted time is in the benchmark's own unit. It matches the counters in
            // microseconds only because main registers every benchmark with kMicrosecond.
            m_results[name.substr(0, slash)].push_back(
                Measurement {name.substr(slash + 1), run.GetAdjustedRealTime(), counter("floor_us"),
                    counter("ratio"), counter("libzip_us"), counter("libzip_x"),
                    counter("floor2_us"), counter("ratio2")});
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The tables wait until all benchmarks have run, because their medians need every package.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto &[load, measurements] : m_results) {
            if (!measurements.empty())
                printTable(load, measurements);
        }
    }

private:
    void printTable(const std::string &load, const std::vector<Measurement> &measurements)
    {
        // A second floor time in the first row decides the columns for the whole table; all rows
        // of one load come from the same kind of benchmark.
        const bool reads = measurements.front().wholeFloorUs > 0;
        std::printf("\n%s: Ostrel, floor and libzip in microseconds\n\n", load.c_str());
        std::printf("| Package | Ostrel | Floor | Ratio | libzip | libzip / Ostrel |%s\n",
            reads ? " Floor reading the whole file | Ratio to it |" : "");
        std::printf("|---|---|---|---|---|---|%s\n", reads ? "---|---|" : "");
        const auto row = [reads](const std::string &name, const Measurement &m) {
            std::printf("| %s | %.2f | %.2f | %.3f | %.2f | %.2f |", name.c_str(), m.loadUs,
                m.floorUs, m.ratio, m.libzipUs, m.libzipX);
            if (reads)
                std::printf(" %.2f | %.3f |", m.wholeFloorUs, m.wholeRatio);
            std::printf("\n");
        };
        // Repaired packages get a row but stay out of the medians and the worst case: their load
        // parses twice against the floor's once, which would distort the ratio.
        std::vector<Measurement> firstParse;
        for (const Measurement &m : measurements) {
            const bool repaired = m_repaired[m.package];
            row(repaired ? m.package + " (repaired)" : m.package, m);
            if (!repaired)
                firstParse.push_back(m);
        }
        // Without this return, max_element below would give the end iterator, and printing the
        // worst row would dereference it.
        if (firstParse.empty())
            return;
        const auto column = [&firstParse](double Measurement::*member) {
            std::vector<double> values;
            for (const Measurement &m : firstParse)
                values.push_back(m.*member);
            return median(std::move(values));
        };
        // Each column has its own median, so the ratio here need not be the quotient of the two
        // times beside it. Loads of 10, 20 and 30 over floors of 5, 4 and 10 have ratios 2, 5 and
        // 3: the row shows 20, 5 and 3, not 4.
        const Measurement medians {"", column(&Measurement::loadUs), column(&Measurement::floorUs),
            column(&Measurement::ratio), column(&Measurement::libzipUs),
            column(&Measurement::libzipX), column(&Measurement::wholeFloorUs),
            column(&Measurement::wholeRatio)};
        row("median of " + std::to_string(firstParse.size()) + " parsed at once", medians);
        // The worst package is the one whose load takes longest relative to its floor, not the
        // slowest in absolute time.
        const auto worst = std::max_element(firstParse.begin(), firstParse.end(),
            [](const Measurement &a, const Measurement &b) { return a.ratio < b.ratio; });
        row("worst: " + worst->package, *worst);
    }

    std::map<std::string, bool> m_repaired;
    std::map<std::string, std::vector<Measurement>> m_results;
};

} // namespace

int main(int argc, char **argv)
{
    // As in ostrel-benchmarks: a package with a German table loads that one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the options it knows, so what is left should be one folder at most; a
    // remaining argument that starts with a dash is an unknown option.
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: %s [benchmark options] [folder of .pkpass files]\n", argv[0]);
        return 1;
    }
    const QString folder = argc == 2 ? QFile::decodeName(argv[1])
#ifdef OSTREL_REAL_PASSES
                                     : QStringLiteral(OSTREL_REAL_PASSES);
#else
                                     : QString();
#endif
    // Having no folder counts as success, so a run on a machine without such packages does not
    // fail.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        std::printf("No folder of real packages (%s): nothing to measure.\n",
            qPrintable(QDir::toNativeSeparators(folder)));
        return 0;
    }

    QStringList fileNames;
    QDirIterator files(folder, {QStringLiteral("*.pkpass")}, QDir::Files | QDir::Hidden,
        QDirIterator::Subdirectories);
    while (files.hasNext())
        fileNames.append(files.next());
    // The iterator promises no order; sorting makes the benchmarks run in the same sequence each
    // time.
    fileNames.sort();
    std::vector<RealPackage> packages;
    const QDir root(folder);
    for (const QString &fileName : std::as_const(fileNames)) {
        const std::string name = root.relativeFilePath(fileName).toStdString();
        std::string reason;
        if (std::optional<RealPackage> real = preparePackage(fileName, name, reason))
            packages.push_back(std::move(*real));
        else
            std::printf("Skipped %s: it %s.\n", name.c_str(), reason.c_str());
    }
    std::printf("%zu of %lld packages in %s loaded.\n", packages.size(),
        static_cast<long long>(fileNames.size()), qPrintable(QDir::toNativeSeparators(folder)));
    benchmark::AddCustomContext(
        "ui_languages", QLocale().uiLanguages().join(QLatin1String(", ")).toStdString());
    // A repaired pass.json is reported on every load. The warning is still made, but
    // writing it out would measure the terminal, or wherever else stderr goes.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    // The lambdas keep references to the elements of packages, so the vector must not grow, shrink
    // or be moved from until RunSpecifiedBenchmarks has returned.
    for (const RealPackage &real : packages) {
        benchmark::RegisterBenchmark((FromData + '/' + real.name).c_str(),
            [&real](benchmark::State &state) { measureFromData(state, real); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    // A loop of its own keeps all fromFile benchmarks together after the fromData ones.
    for (const RealPackage &real : packages) {
        benchmark::RegisterBenchmark((FromFile + '/' + real.name).c_str(),
            [&real](benchmark::State &state) { measureFromFile(state, real); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    SummaryReporter reporter(packages);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
