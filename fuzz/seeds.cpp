// Writes the seed corpus of each harness into DIR/HARNESS: the packages, pass.json
// documents, string tables and pictures that the tests build, well-formed and hostile, and the
// files given on the command line (the sample packages and their sources). With
// --large, writes instead the hostile packages too big for a corpus, for measuring
// what loading and reading them costs (run pass_replay on them).
//
// Usage: ostrel-fuzz-seeds DIR [FILE.pkpass|FILE.json|FILE.strings|FILE.png]...
//        ostrel-fuzz-seeds --large DIR
#include "packages.h"

#include "zipwriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

using Members = QList<QPair<QByteArray, QByteArray>>;

// Each name yields a package and a document: "coupon" gives rich-coupon.pkpass and
// rich-coupon.json. A name added here is picked up by the loop in main() with no other change.
const QByteArray styles[] = {"boardingPass", "coupon", "eventTicket", "generic", "storeCard"};

// Opening for writing truncates, so a second run replaces a seed of the same name instead of
// appending to it. A write of fewer bytes than the content holds counts as a failure, just as a
// failed open does.
bool writeFile(const QDir &dir, const QString &name, const QByteArray &content)
{
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size())
        return true;
    std::fprintf(stderr, "Cannot write %s\n", qPrintable(file.fileName()));
    return false;
}

// Stops at the first file that fails and leaves those already written in place. Two entries with
// the same name end as one file, holding the content of the later one; an empty list still creates
// the folder.
bool writeAll(const QDir &dir, const Members &files)
{
    // "." relative to dir is dir itself, so this creates it with its missing parents and succeeds
    // when it already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    for (const auto &[name, content] : files) {
        if (!writeFile(dir, QString::fromUtf8(name), content))
            return false;
    }
    return true;
}

// basePackage() with a manifest of its members' SHA-1 hashes and a signature file of the
// given bytes, so that mutations reach the manifest check and the signature parser.
QByteArray withManifest(const QByteArray &signature)
{
    // The manifest and the signature are added after the loop, so the manifest lists neither of
    // them, only the base members.
    ZipWriter writer;
    QByteArray manifest = "{";
    for (const auto &[name, content] : Packages::baseMembers()) {
        writer.add(name, content);
        // Each member adds a pair such as "icon.png":"..." with 40 hex digits and a comma after
        // it. The name goes in unescaped, so it must hold no quote or backslash.
        manifest += '"' + name + "\":\""
            + QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex() + "\",";
    }
    // Drops the comma after the last pair. This counts on at least one base member: with none, it
    // would take the opening brace instead.
    manifest.chop(1);
    manifest += '}';
    writer.add("manifest.json", manifest);
    writer.add("signature", signature);
    return writer.bytes();
}

// main() calls this twice: once to start the list of single packages and once for the members of
// hostile.pkpasses, where these file names become member names. Sizes stay small because the
// results are kept in a corpus; the costly variants belong in largePackages().
Members hostilePackages()
{
    using Packages::Region;
    // The name with a NUL passes its length, 9 + 1 + 1 = 11, because a QByteArray made from the
    // bare literal would end at the NUL and be plain "pass.json".
    return {
        {"base.pkpass", Packages::basePackage()},
        {"truncated-local-header.pkpass", Packages::truncatedIn(Region::LocalHeader)},
        {"truncated-data.pkpass", Packages::truncatedIn(Region::Data)},
        {"truncated-data-end-record-kept.pkpass", Packages::truncatedIn(Region::Data, true)},
        {"truncated-central-directory-end-record-kept.pkpass",
            Packages::truncatedIn(Region::CentralDirectory, true)},
        {"wrong-crc-pass-json.pkpass", Packages::wrongCrc("pass.json")},
        {"wrong-crc-strings.pkpass", Packages::wrongCrc("en.lproj/pass.strings")},
        {"wrong-crc-icon.pkpass", Packages::wrongCrc("icon.png")},
        {"small-bomb-pass-json.pkpass", Packages::bomb("pass.json", 1000, 1 << 20)},
        {"small-bomb-icon.pkpass", Packages::bomb("icon.png", 1 << 20, 1 << 20)},
        {"entry-count-too-large.pkpass", Packages::entryCount(4)},
        {"shared-local-header.pkpass", Packages::sharedLocalHeader()},
        {"data-into-central-directory.pkpass", Packages::dataIntoCentralDirectory()},
        {"entry-inside-entry.pkpass", Packages::entryInsideEntry()},
        {"name-with-nul.pkpass", Packages::renamed("pass.json", QByteArray("pass.json\0x", 11))},
        {"name-with-dot-dot.pkpass", Packages::renamed("icon.png", "../icon.png")},
        {"pass-json-directory.pkpass", Packages::passJsonDirectory()},
        {"empty-pass-json.pkpass", Packages::replaced("pass.json", QByteArray())},
        {"nested-json.pkpass", Packages::replaced("pass.json", Packages::nestedJson(2000))},
        {"png-claiming-100000-squared.pkpass",
            Packages::replaced("icon.png", Packages::pngClaiming(100000, 100000))},
    };
}

// Each entry makes one dimension large, such as the number of pairs in a table against the length
// of a single value, so that a slow or memory-hungry run points at its cause.
Members largePackages()
{
    // 64 MiB, or 67108864 bytes. The generators called with cap - 64 get 67108800, just under it,
    // while the bombs named "at-cap" get the exact value.
    constexpr uint64_t cap = 64 << 20;
    constexpr uint64_t gigabyte = uint64_t(1) << 30;
    return {
        {"bomb-pass-json.pkpass", Packages::bomb("pass.json", gigabyte, gigabyte)},
        {"bomb-pass-json-at-cap.pkpass", Packages::bomb("pass.json", cap, gigabyte)},
        {"bomb-strings-at-cap.pkpass", Packages::bomb("en.lproj/pass.strings", cap, gigabyte)},
        {"bomb-icon-at-cap.pkpass", Packages::bomb("icon.png", cap, gigabyte)},
        {"nested-json-100000.pkpass",
            Packages::replaced("pass.json", Packages::nestedJson(100000))},
        {"strings-many-pairs-at-cap.pkpass",
            Packages::replaced("en.lproj/pass.strings", Packages::manyPairs(cap - 64))},
        {"strings-long-value-at-cap.pkpass",
            Packages::replaced("en.lproj/pass.strings", Packages::longValue(cap - 64))},
        {"png-claiming-100000-squared.pkpass",
            Packages::replaced("icon.png", Packages::pngClaiming(100000, 100000))},
        {"png-claiming-6000-squared.pkpass",
            Packages::replaced("icon.png", Packages::pngClaiming(6000, 6000))},
        {"pictures-5000-squared.pkpass", Packages::largePictures(5000, 5000)},
        {"png-1000-text-chunks-of-7-MiB.pkpass",
            Packages::replaced("icon.png", Packages::pngWithTextChunks(2, 2, 1000, 7 << 20))},
        {"ico-wrapping-png-5700-squared.pkpass",
            Packages::replaced("icon.png", Packages::icoWrappingPng(5700, 5700))},
        {"change-message-16-KiB-times-8192.pkpass",
            Packages::changeMessageAmplifier(16 << 10, 8192)},
        {"fields-at-cap.pkpass", Packages::manyFields(cap - 64)},
    };
}

} // namespace

// Gathers every list in memory before writing any, so an unreadable file on the command line ends
// the run with no seed written. Returns 2 for wrong usage, 1 for a failed read or write and 0
// otherwise.
int main(int argc, char *argv[])
{
    // The option counts only as the first argument, and then exactly one directory must follow:
    // sample files are refused here, not ignored.
    if (argc >= 2 && qstrcmp(argv[1], "--large") == 0) {
        if (argc != 3) {
            std::fprintf(stderr, "Usage: %s --large DIR\n", argv[0]);
            return 2;
        }
        // These packages go straight into DIR, without the folder per harness that the corpus has.
        return writeAll(QDir(QFile::decodeName(argv[2])), largePackages()) ? 0 : 1;
    }
    if (argc < 2) {
        std::fprintf(
            stderr, "Usage: %s DIR [FILE.pkpass|FILE.json|FILE.strings|FILE.png]...\n", argv[0]);
        return 2;
    }
    const QDir root(QFile::decodeName(argv[1]));

    // Grows below by the rich passes, the poster ticket and the samples, and ends up in both the
    // pass and the verification corpus.
    Members passes = hostilePackages();
    Members documents = {
        {"nested.json", Packages::nestedJson(2000)},
        {"trailing-commas.json",
            R"({"generic": {"primaryFields": [{"key": "a",},],}, "b": [1,],})"},
        {"base.json", Packages::baseMembers().constFirst().second},
        // Every format, with messages each can and cannot carry, in several encodings.
        {"barcodes.json", R"({"formatVersion": 1, "generic": {}, "barcodes": [
            {"format": "PKBarcodeFormatQR", "message": "Zo\u00eb \u0416", "messageEncoding": "utf-8"},
            {"format": "PKBarcodeFormatPDF417", "message": "M1DOE/JOHN EABC123", "messageEncoding": "latin1"},
            {"format": "PKBarcodeFormatAztec", "message": "\u20ac 5", "messageEncoding": "windows-1252"},
            {"format": "PKBarcodeFormatQR", "message": "\u5207\u7b26", "messageEncoding": "Shift_JIS"},
            {"format": "PKBarcodeFormatCode128", "message": "TKT-0042\u00e9", "messageEncoding": "x-unknown"},
            {"format": "PKBarcodeFormatCode39", "message": "Tkt-0042/x*"},
            {"format": "PKBarcodeFormatCodabar", "message": "A12-34B"},
            {"format": "PKBarcodeFormatEAN13", "message": "400638133393"},
            {"format": "PKBarcodeFormatI2of5", "message": "20270417"}]})"},
    };
    Members tables;
    for (const QByteArray &style : styles) {
        passes.append({"rich-" + style + ".pkpass", Packages::richPass(style)});
        documents.append({"rich-" + style + ".json", Packages::richPassJson(style)});
    }
    passes.append({"poster-event-ticket.pkpass", Packages::posterEventTicket()});
    documents.append({"poster-event-ticket.json", Packages::posterEventTicketJson()});
    tables.append({"poster-event-ticket.strings", Packages::posterEventTicketStrings()});
    for (const auto &[name, content] : Packages::richMembers("generic")) {
        // Cutting at the first dot turns "en.lproj/pass.strings" into "rich-en.strings"; it also
        // drops the slash, which would otherwise name a subfolder that writeAll() does not create.
        if (name.endsWith("pass.strings"))
            tables.append({"rich-" + name.left(name.indexOf('.')) + ".strings", content});
    }
    // The picture harness puts each of these in the package as icon.png, so the .ico file reaches
    // the loader under a PNG's name.
    Members pictures = {
        {"plain.png", Packages::png(2, 2)},
        {"text-chunks.png", Packages::pngWithTextChunks(2, 2, 3, 64)},
        {"claiming-100000-squared.png", Packages::pngClaiming(100000, 100000)},
        {"ico-wrapping-png.ico", Packages::icoWrappingPng(2, 2)},
    };
    // Kept apart from passes until the loop ends, because samples.pkpasses bundles the samples
    // alone.
    Members samples;
    // argv[1] is the output directory, so the files start at 2.
    for (int i = 2; i < argc; ++i) {
        QFile file(QFile::decodeName(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Cannot read %s\n", argv[i]);
            return 1;
        }
        const QFileInfo info(file);
        const QByteArray content = file.readAll();
        // Sources share their file names: the sample's folder, and the language
        // folder for a table, name them.
        QDir folder = info.dir();
        // The suffix is compared case-sensitively, and whatever matches none of the three is taken
        // for a package. For example, coupon/pass.json becomes sample-coupon.json.
        if (info.suffix() == QLatin1String("json")) {
            documents.append({"sample-" + folder.dirName().toUtf8() + ".json", content});
        } else if (info.suffix() == QLatin1String("png")) {
            // One folder can hold several pictures, so the file name stays in: coupon/icon.png
            // becomes sample-coupon-icon.png.
            pictures.append(
                {"sample-" + folder.dirName().toUtf8() + '-' + info.fileName().toUtf8(), content});
        } else if (info.suffix() == QLatin1String("strings")) {
            // Read before cdUp() moves folder to the parent: coupon/en.lproj/pass.strings gives
            // "en.lproj" here, then "coupon", and so sample-coupon-en.lproj.strings.
            const QString language = folder.dirName();
            folder.cdUp();
            const QString name = QLatin1String("sample-") + folder.dirName() + u'-' + language
                + QLatin1String(".strings");
            tables.append({name.toUtf8(), content});
        } else {
            samples.append({"sample-" + info.fileName().toUtf8(), content});
        }
    }
    passes += samples;
    tables.append({"many-pairs.strings", Packages::manyPairs(2000)});

    // The hostile packages are built afresh because passes has grown since. With no sample
    // packages on the command line, samples.pkpasses is made from an empty list. The last entry
    // nests one bundle in another, so a member is an archive but not a pass.
    const Members bundles = {
        {"rich.pkpasses",
            Packages::bundle({{"boarding.pkpass", Packages::richPass("boardingPass")},
                {"coupon.pkpass", Packages::richPass("coupon")}})},
        {"hostile.pkpasses", Packages::bundle(hostilePackages())},
        {"samples.pkpasses", Packages::bundle(samples)},
        {"bundle-in-bundle.pkpasses",
            Packages::bundle({{"inner.pkpasses",
                Packages::bundle({{"generic.pkpass", Packages::richPass("generic")}})}})},
    };

    // Each folder bears the name of the harness it feeds. The chain stops at the first list that
    // fails, so later folders may then be absent or hold the files of an earlier run. The two
    // signed packages join a temporary list and reach the verification corpus alone.
    const bool written = writeAll(QDir(root.filePath(QStringLiteral("pass"))), passes)
        && writeAll(QDir(root.filePath(QStringLiteral("passes"))), bundles)
        && writeAll(QDir(root.filePath(QStringLiteral("passjson"))), documents)
        && writeAll(QDir(root.filePath(QStringLiteral("card"))), documents)
        && writeAll(QDir(root.filePath(QStringLiteral("stringtable"))), tables)
        && writeAll(QDir(root.filePath(QStringLiteral("picture"))), pictures)
        && writeAll(QDir(root.filePath(QStringLiteral("verification"))),
            passes
                + Members {
                    // A DER SEQUENCE holding the signed-data object identifier, then garbage.
                    {"signed-garbage.pkpass",
                        withManifest(QByteArray::fromHex("308006092a864886f70d010702a0800000"))},
                    {"empty-signature.pkpass", withManifest(QByteArray())},
                });
    return written ? 0 : 1;
}
