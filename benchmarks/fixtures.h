// Pass packages that the benchmarks build in memory, and where the floor finds their members.
#pragma once

#include <QByteArray>

#include <memory>

namespace Ostrel {
class Pass;
}

// Where one member's data lies inside a package; an offset of 0, where a local header
// always starts, means that there is no such member.
struct MemberSpan
{
    qsizetype offset = 0;
    qsizetype compressedSize = 0;
    qsizetype size = 0;
    bool stored = false; // else deflated
};

struct Package
{
    QByteArray bytes;
    MemberSpan passJson;
    // The table that the benchmarks' UI language (German) chooses; for the fixtures
    // always de.lproj/pass.strings.
    MemberSpan strings;
    // strings' entry name; empty when the pass has no table to choose.
    QByteArray stringsName = "de.lproj/pass.strings";
};

struct PassShape
{
    // Generated back fields on top of the twelve fields every pass has.
    int extraFields = 0;
    // English and German first, then other languages, up to 40.
    int languages = 2;
    // Five pictures at densities 1 and 2.
    bool pictures = true;
    // When not 0, strip@2x.png is a picture of at least this many bytes.
    qsizetype stripBytes = 0;
    // Small stored entries that loading never reads.
    int fillerEntries = 0;
    int serial = 0;
};

Package buildPackage(const PassShape &shape);

// A dozen fields, a barcode, two languages, five pictures at two densities.
const Package &typicalPackage();
// 500 fields, 40 languages and a 2 MiB strip picture.
const Package &largePackage();
// A bundle archive holding count typical passes that differ in their serial number.
QByteArray bundleOfTypicalPasses(int count);
// The same bytes in a new allocation, as a package that arrived on its own would be.
QByteArray deepCopy(const QByteArray &bytes);
// The pass of package; a fixture that does not load ends the program, as nothing measured
// on it would mean anything.
std::unique_ptr<Ostrel::Pass> loadOrAbort(const Package &package);
