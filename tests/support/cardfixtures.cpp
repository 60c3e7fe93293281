/*
 * Builds pass packages from sample folders or from JSON made in a test, turns package bytes into
 * passes, and reads barcodes back out of images. samplePackage() and package() both gather pairs
 * of name and content and leave the packing to ZipWriter::archive(); load() takes the resulting
 * bytes. sampleNames() also feeds addSampleSideRows(), so a name added there gains two test rows
 * and needs a folder under SAMPLE_SOURCE_DIR. A sample that cannot be read stops the whole test
 * program through qFatal().
 */
#include "cardfixtures.h"

#include "zipwriter.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QPainter>
#include <QTest>

// text() as UTF-8, the form that zxing-cpp moves to.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace CardFixtures {

QStringList sampleNames()
{
    return {QStringLiteral("boarding"), QStringLiteral("coupon"), QStringLiteral("event"),
        QStringLiteral("generic"), QStringLiteral("storecard")};
}

void addSampleSideRows()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<Ostrel::CardLayout::Side>("side");
    // The values must follow the order of the columns added above. The sample "boarding" gives the
    // rows "boarding front" and "boarding back".
    for (const QString &name : sampleNames()) {
        QTest::addRow("%s front", qPrintable(name)) << name << Ostrel::CardLayout::Front;
        QTest::addRow("%s back", qPrintable(name)) << name << Ostrel::CardLayout::Back;
    }
}

std::unique_ptr<Ostrel::Pass> load(const QByteArray &package)
{
    // The unique_ptr takes ownership of the raw pointer, and a null result becomes an empty
    // unique_ptr.
    return std::unique_ptr<Ostrel::Pass>(Ostrel::Pass::fromData(package));
}

QList<Ostrel::CardElement> elementsOf(
    const Ostrel::CardLayout &layout, Ostrel::CardElement::Kind kind)
{
    QList<Ostrel::CardElement> found;
    const QList<Ostrel::CardElement> elements = layout.elements();
    for (const Ostrel::CardElement &element : elements) {
        if (element.kind() == kind)
            found.append(element);
    }
    return found;
}

QByteArray samplePackage(const QString &name)
{
    const QDir folder(QStringLiteral(SAMPLE_SOURCE_DIR) + u'/' + name);
    QList<QPair<QByteArray, QByteArray>> files;
    // QDirIterator promises no sorted order, so the order of entries in the archive may differ
    // between machines.
    QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the sample file %s", qPrintable(file.fileName()));
        // Names are relative to the sample's folder, so a file in a subfolder keeps its prefix, as
        // in "en.lproj/pass.strings".
        files.append({folder.relativeFilePath(file.fileName()).toUtf8(), file.readAll()});
    }
    // A missing folder yields no files instead of an error, so this is what catches a misspelled
    // name.
    if (files.isEmpty())
        qFatal("no sample named %s", qPrintable(name));
    return ZipWriter::archive(files);
}

QByteArray png(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

QByteArray png(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return png(image);
}

QByteArray package(const QJsonObject &passJson, const QList<QPair<QByteArray, QByteArray>> &files)
{
    QList<QPair<QByteArray, QByteArray>> members = files;
    // A "pass.json" already in files is not replaced; the archive would then hold two.
    members.prepend({"pass.json", QJsonDocument(passJson).toJson()});
    return ZipWriter::archive(members);
}

namespace {

ZXing::BarcodeFormat zxingFormat(Ostrel::Barcode::Format format)
{
    switch (format) {
    case Ostrel::Barcode::QR:
        return ZXing::BarcodeFormat::QRCode;
    case Ostrel::Barcode::PDF417:
        return ZXing::BarcodeFormat::PDF417;
    case Ostrel::Barcode::Aztec:
        return ZXing::BarcodeFormat::Aztec;
    case Ostrel::Barcode::Code128:
        return ZXing::BarcodeFormat::Code128;
    case Ostrel::Barcode::Code39:
        return ZXing::BarcodeFormat::Code39;
    case Ostrel::Barcode::Codabar:
        return ZXing::BarcodeFormat::Codabar;
    case Ostrel::Barcode::EAN13:
        return ZXing::BarcodeFormat::EAN13;
    case Ostrel::Barcode::I2of5:
        return ZXing::BarcodeFormat::ITF;
    case Ostrel::Barcode::Invalid:
        break;
    }
    return ZXing::BarcodeFormat::None;
}

} // namespace

Scan scan(const QImage &image, Ostrel::Barcode::Format format, const QRectF &area)
{
    const qreal ratio = image.devicePixelRatio();
    // With a ratio of 2, an area of 40 by 40 at (10, 10) becomes 80 by 80 pixels at (20, 20).
    // toAlignedRect() rounds outwards so that no part of the symbol is cut off, and the
    // intersection keeps the crop inside the image.
    const QRect pixels = area.isEmpty() ? image.rect()
                                        : QRectF(area.topLeft() * ratio, area.size() * ratio)
                                              .toAlignedRect()
                                              .intersected(image.rect());
    QImage opaque(pixels.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QImage source = image.copy(pixels);
        // Without this reset, a crop of an image with ratio 2 would be drawn at half its size. The
        // inner scope ends the painter before opaque is read.
        source.setDevicePixelRatio(1);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, source);
    }
    const QImage gray = opaque.convertToFormat(QImage::Format_Grayscale8);
    // The view only borrows gray's pixels, so gray must outlive the reading. QImage pads rows to
    // four bytes: a width of 101 takes 104 bytes per line, hence the explicit stride.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
        ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(zxingFormat(format));
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    Scan scan;
    if (!result.isValid())
        return scan;
    scan.found = true;
    scan.text = QString::fromStdString(result.text());
    const ZXing::ByteArray &bytes = result.bytes();
    scan.bytes = QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    return scan;
}

} // namespace CardFixtures
