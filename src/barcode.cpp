/*
 * Answers each question about a barcode from the pass's JSON object, which it keeps unparsed
 * beside the message catalogue in constant data shared by copies. Nothing is cached: the payload
 * getters read the object again, and the symbol methods encode the message anew on each call.
 */
#include "barcode.h"

#include "barcode_p.h"
#include "barcodesymbol_p.h"
#include "charsetencoding_p.h"
#include "keywordtable_p.h"
#include "pass_p.h"

#include <QJsonObject>

namespace Ostrel {

namespace {

// A keyword without a row here reads as Invalid, which encodeSymbol() refuses to draw.
constexpr Keyword<Barcode::Format> formatKeywords[] = {
    {QLatin1String("PKBarcodeFormatQR"), Barcode::QR},
    {QLatin1String("PKBarcodeFormatPDF417"), Barcode::PDF417},
    {QLatin1String("PKBarcodeFormatAztec"), Barcode::Aztec},
    {QLatin1String("PKBarcodeFormatCode128"), Barcode::Code128},
    {QLatin1String("PKBarcodeFormatCode39"), Barcode::Code39},
    {QLatin1String("PKBarcodeFormatCodabar"), Barcode::Codabar},
    {QLatin1String("PKBarcodeFormatEAN13"), Barcode::EAN13},
    {QLatin1String("PKBarcodeFormatI2of5"), Barcode::I2of5},
};

} // namespace

Barcode::Barcode()
    : d(emptyValueData<BarcodePrivate>())
{ }

// The inner braces fill the TranslatableData base by position, catalogue first, then object.
Barcode::Barcode(const QJsonObject &obj, const Pass *pass)
    : d(std::make_shared<const BarcodePrivate>(
        BarcodePrivate {{PassPrivate::catalogueOf(pass), obj}}))
{ }

Barcode::~Barcode() = default;

Barcode::Format Barcode::format() const
{
    // A value that is not a string reads as a null string, which matches no keyword.
    return keywordValue(formatKeywords, d->obj.value(QLatin1String("format")).toString(), Invalid);
}

QString Barcode::message() const
{
    return d->obj.value(QLatin1String("message")).toString();
}

QString Barcode::messageEncoding() const
{
    return d->obj.value(QLatin1String("messageEncoding")).toString();
}

QString Barcode::alternativeText() const
{
    return translatedText(d->catalogue.get(), d->obj, QLatin1String("altText"));
}

QByteArray Barcode::encodedMessage() const
{
    return messageBytes(message(), messageEncoding());
}

QSize Barcode::symbolSize() const
{
    // Includes the quiet zone: a QR matrix 21 modules wide gives 4 + 21 + 4 = 29.
    return encodeSymbol(format(), encodeMessage(message(), messageEncoding())).size;
}

QString Barcode::symbolError() const
{
    // Knows nothing of moduleSize, so toImage() can still fail when this is empty.
    return encodeSymbol(format(), encodeMessage(message(), messageEncoding())).error;
}

QImage Barcode::toImage(int moduleSize) const
{
    return drawBarcode(format(), message(), messageEncoding(), moduleSize);
}

} // namespace Ostrel
