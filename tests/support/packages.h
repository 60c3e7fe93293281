// Test helper: pass packages to load, well-formed ones that use every key the
// library reads and hostile ones with one defect each. The hostile-input test, the
// fuzz seeds and the resource measurements all build theirs here.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

#include <cstdint>

namespace Packages {

// size bytes of noise, the same for the same seed on every run.
QByteArray randomBytes(quint32 seed, qsizetype size);

// The object that json, a fixture's text, holds. A typo in a fixture must not pass
// as an empty object, so anything else stops the test.
QJsonObject jsonObject(const QByteArray &json);

// A PNG chunk of the four-letter type: its length, type, data and CRC.
QByteArray pngChunk(const char *type, const QByteArray &data);
// A picture of width x height pixels in one colour, as an 8-bit RGB PNG file.
QByteArray png(uint32_t width, uint32_t height);
// A PNG file whose header claims width x height pixels but whose data holds
// barely one row of them.
QByteArray pngClaiming(uint32_t width, uint32_t height);

// pass.json of the given style key using every top-level, field, barcode,
// location, seat and colour key, with texts that en.lproj and de.lproj translate.
QByteArray richPassJson(const QByteArray &style);
// The members of a package around richPassJson(style), as (name, content) pairs:
// both string tables (de.lproj in UTF-16 with a byte order mark) and pictures at
// one, two and three times the density.
QList<QPair<QByteArray, QByteArray>> richMembers(const QByteArray &style);
// The package of richMembers(style), with an explicit de.lproj directory entry
// and a data descriptor after en.lproj/pass.strings.
QByteArray richPass(const QByteArray &style);

// A poster event ticket of the current format and its English string table: three relevant
// intervals (the earliest second), additional info fields, semantic tags, two upcoming events
// with every sub-object, links of every kind including refused ones, contacts, store
// identifiers, beacons, NFC and featured actions.
QByteArray posterEventTicketJson();
QByteArray posterEventTicketStrings();
// The package of those two and a 2 x 2 icon.png.
QByteArray posterEventTicket();

// A small loadable package whose parts the hostile variants below damage:
// pass.json (stored, so that cut points are easy to place), the string table
// en.lproj/pass.strings translating "greeting" to "Hello", and a 2 x 2 icon.png.
QByteArray basePackage();
// The members of basePackage(), as (name, content) pairs.
QList<QPair<QByteArray, QByteArray>> baseMembers();

enum class Region { LocalHeader, Data, CentralDirectory, EndRecord };
// basePackage() cut off inside region; with keepEndRecord the end record is
// appended again after the cut, so that its offsets point past the end.
QByteArray truncatedIn(Region region, bool keepEndRecord = false);

// basePackage() with a wrong CRC recorded for one member.
QByteArray wrongCrc(const QByteArray &member);
// basePackage() with member replaced by a deflate stream of inflatedSize zero
// bytes whose headers declare declaredSize; inflatedSize is made in chunks, so a
// gigabyte costs a megabyte of memory.
QByteArray bomb(const QByteArray &member, uint64_t declaredSize, uint64_t inflatedSize);
// basePackage() whose end record counts count entries.
QByteArray entryCount(uint16_t count);
// basePackage() in which the central record of en.lproj/pass.strings points at
// the local header of pass.json.
QByteArray sharedLocalHeader();
// basePackage() whose last entry's compressed size runs into the central directory.
QByteArray dataIntoCentralDirectory();
// A package whose icon.png holds, inside its stored data, the whole local entry of
// pass.json that the central directory points to.
QByteArray entryInsideEntry();
// The members, written as basePackage() writes its own, then one entry for each of names,
// all reading a single copy of content: each of their local headers declares an extra
// field that runs over the next ones, up to that copy after the last.
QByteArray sharedData(const QList<QPair<QByteArray, QByteArray>> &members,
    const QList<QByteArray> &names, const QByteArray &content);
// basePackage() with the member called name stored as storedName instead.
QByteArray renamed(const QByteArray &name, const QByteArray &storedName);
// basePackage() with a directory entry "pass.json/" in place of the file.
QByteArray passJsonDirectory();
// basePackage() with member's content replaced.
QByteArray replaced(const QByteArray &member, const QByteArray &content);
// pass.json whose style object holds arrays nested depth levels deep.
QByteArray nestedJson(int depth);
// A string table of about size bytes in pairs "k<n>" = "v<n>"; the last one
// translates "greeting" to "Hello".
QByteArray manyPairs(qsizetype size);
// A string table translating "greeting" to a value of size bytes.
QByteArray longValue(qsizetype size);
// basePackage() with one field, whose value is valueSize letters and whose change
// message is placeholders times "%@"; every member deflated, so that the package
// stays small whatever the sizes.
QByteArray changeMessageAmplifier(qsizetype valueSize, qsizetype placeholders);
// fieldCount primary fields, all with the change message "m", and the values "v" and "h"
// in turn, which en.lproj/pass.strings translates to placeholders "%@", valueSize
// letters and "<b>" followed by valueSize letters.
QByteArray sharedTranslations(int fieldCount, qsizetype placeholders, qsizetype valueSize);
// A generic pass whose pass.json of about size bytes is mostly empty primary fields.
QByteArray manyFields(qsizetype size);
// basePackage() with each of the nine standard pictures at one density a valid,
// single-coloured PNG of width x height pixels.
QByteArray largePictures(uint32_t width, uint32_t height);
// png(width, height) with count zTXt chunks after its header, each inflating to textSize
// bytes of one letter; the chunks are all alike, so a ZIP entry deflates them well.
QByteArray pngWithTextChunks(uint32_t width, uint32_t height, int count, qsizetype textSize);
// An ICO file whose one picture is png(width, height).
QByteArray icoWrappingPng(uint32_t width, uint32_t height);
// A bundle holding the members, stored or deflated.
QByteArray bundle(const QList<QPair<QByteArray, QByteArray>> &members);

} // namespace Packages
