// Test helper: packages for the card tests, from the sample sources or made in the test,
// their passes and their layouts' elements, and a barcode reader that scans rendered cards
// as a phone's camera would.
#pragma once

#include <barcode.h>
#include <cardlayout.h>
#include <pass.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace CardFixtures {

// The folders of the five sample styles in samples/.
QStringList sampleNames();
// The sample pass of samples/name (such as "boarding") packed as the build packs it.
QByteArray samplePackage(const QString &name);
// Adds the columns "sample" (QString) and "side" (Ostrel::CardLayout::Side) to the current
// test's data, and a row for each side of each sample.
void addSampleSideRows();

// The pass that package holds; null when it cannot be read.
std::unique_ptr<Ostrel::Pass> load(const QByteArray &package);
// The elements of layout of kind, in the order they are drawn.
QList<Ostrel::CardElement> elementsOf(
    const Ostrel::CardLayout &layout, Ostrel::CardElement::Kind kind);

// image as a PNG file.
QByteArray png(const QImage &image);
// A PNG file of size pixels in one colour.
QByteArray png(const QSize &size, const QColor &color);

// A package holding passJson and files, pairs of (name, content).
QByteArray package(const QJsonObject &passJson,
    const QList<QPair<QByteArray, QByteArray>> &files = QList<QPair<QByteArray, QByteArray>>());

struct Scan
{
    bool found = false;
    QString text;
    QByteArray bytes;
};

// The barcode of format that zxing-cpp finds in image, drawn over white where the image
// is transparent, looking at area (in the image's device-independent pixels, all of it
// when empty) as a camera aimed at the barcode would: zxing-cpp 1.4 looks for an Aztec
// symbol's centre at the middle of what it is given. Not found when it finds none.
Scan scan(const QImage &image, Ostrel::Barcode::Format format, const QRectF &area = QRectF());

} // namespace CardFixtures
