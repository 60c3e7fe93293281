// Drawing a card: only what CardLayout placed, each element by its kind.
#include "cardlayout.h"

#include "cardlayout_p.h"
#include "logging_p.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Ostrel {

namespace {

using namespace CardGeometry;

constexpr qreal PlateCornerRadius = 6;
// A symbol image wider or taller than this is more than any device shows of it.
constexpr int MaximumSymbolPixels = 8192;

const QColor PlateColor(255, 255, 255);

// The centred part of an image of imageSize pixels that has the aspect of target, so
// that drawing it into target fills it without distortion.
QRectF coveredPart(const QSize &imageSize, const QSizeF &target)
{
    const qreal scale
        = std::max(target.width() / imageSize.width(), target.height() / imageSize.height());
    const QSizeF part(target.width() / scale, target.height() / scale);
    return QRectF(
        QPointF((imageSize.width() - part.width()) / 2, (imageSize.height() - part.height()) / 2),
        part);
}

void drawCovering(QPainter *painter, const QRectF &rect, const QImage &image)
{
    if (image.isNull() || rect.isEmpty())
        return;
    painter->drawImage(rect, image, coveredPart(image.size(), rect.size()));
}

// One pass of a box blur of radius 1 along rows (or columns), edges repeated.
void boxBlurPass(QImage &image, bool alongRows)
{
    const int lines = alongRows ? image.height() : image.width();
    const int length = alongRows ? image.width() : image.height();
    const auto pixel = [&image, alongRows](int line, int i) -> QRgb & {
        return reinterpret_cast<QRgb *>(image.scanLine(alongRows ? line : i))[alongRows ? i : line];
    };
    std::vector<QRgb> copy(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < length; ++i)
            copy[size_t(i)] = pixel(l, i);
        for (int i = 0; i < length; ++i) {
            const QRgb a = copy[size_t(std::max(i - 1, 0))];
            const QRgb b = copy[size_t(i)];
            const QRgb c = copy[size_t(std::min(i + 1, length - 1))];
            pixel(l, i)
                = qRgba((qRed(a) + qRed(b) + qRed(c)) / 3, (qGreen(a) + qGreen(b) + qGreen(c)) / 3,
                    (qBlue(a) + qBlue(b) + qBlue(c)) / 3, (qAlpha(a) + qAlpha(b) + qAlpha(c)) / 3);
        }
    }
}

// The picture blurred. Shrunk to an eighth and smoothed there, it is then enlarged
// smoothly as it is drawn: as soft as a wide kernel, at a small part of its cost.
QImage blurred(const QImage &image)
{
    const QSize small = (image.size() / 8).expandedTo(QSize(2, 2));
    QImage shrunk = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int pass = 0; pass < 2; ++pass) {
        boxBlurPass(shrunk, true);
        boxBlurPass(shrunk, false);
    }
    return shrunk;
}

// symbol with every module factor x factor pixels, copied exactly.
QImage scaledByWhole(const QImage &symbol, int factor)
{
    const QImage source = symbol.convertToFormat(QImage::Format_Grayscale8);
    QImage scaled(source.width() * factor, source.height() * factor, QImage::Format_Grayscale8);
    if (scaled.isNull())
        return scaled;
    for (int y = 0; y < source.height(); ++y) {
        const uchar *in = source.constScanLine(y);
        uchar *first = scaled.scanLine(y * factor);
        for (int x = 0; x < source.width(); ++x)
            std::memset(first + x * factor, in[x], size_t(factor));
        for (int repeat = 1; repeat < factor; ++repeat)
            std::memcpy(scaled.scanLine(y * factor + repeat), first, size_t(scaled.width()));
    }
    return scaled;
}

// The symbol centred in rect with whole device pixels per module, placed on whole device
// pixels, never smoothed. A painter that rotates or shears, or one too coarse for a
// pixel a module, gets the symbol scaled into rect without smoothing.
void drawSymbol(QPainter *painter, const QRectF &rect, const QImage &symbol)
{
    const QTransform device = painter->deviceTransform();
    const QRectF deviceRect = device.mapRect(rect);
    int factor = int(std::floor(
        std::min(deviceRect.width() / symbol.width(), deviceRect.height() / symbol.height())
        + 1e-9));
    factor = std::min(factor, MaximumSymbolPixels / std::max(symbol.width(), symbol.height()));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A PDF would otherwise keep the symbol as a JPEG, which blurs its edges.
    painter->setRenderHint(QPainter::LosslessImageRendering);
    if (device.type() > QTransform::TxScale || factor < 1) {
        const QSizeF size = QSizeF(symbol.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        painter->drawImage(
            QRectF(rect.center() - QPointF(size.width(), size.height()) / 2, size), symbol);
        return;
    }
    QImage scaled = scaledByWhole(symbol, factor);
    // A painter that flips its device (as some render targets do) would show the symbol
    // mirrored once drawn in device coordinates.
    if (device.m11() < 0 || device.m22() < 0)
        scaled = scaled.mirrored(device.m11() < 0, device.m22() < 0);
    const QPointF deviceTopLeft(std::round(deviceRect.center().x() - scaled.width() / 2.0),
        std::round(deviceRect.center().y() - scaled.height() / 2.0));

    painter->save();
    // Back to the device's own coordinates, where one unit is 1 / its pixel ratio.
    painter->resetTransform();
    const QTransform base = painter->deviceTransform();
    scaled.setDevicePixelRatio(base.m11());
    painter->drawImage(base.inverted().map(deviceTopLeft), scaled);
    painter->restore();
}

void drawText(QPainter *painter, const CardElement &element)
{
    painter->setFont(element.font());
    painter->setPen(element.color());
    const int flags
        = int(element.alignment() | Qt::AlignAbsolute | Qt::AlignVCenter) | Qt::TextSingleLine;
    if (element.kind() != CardElement::BackValue
        && element.kind() != CardElement::AdditionalInfoValue) {
        painter->drawText(element.rect(), flags, element.text());
        return;
    }
    const QStringList lines = element.text().split(u'\n');
    const QRectF rect = element.rect();
    const qreal lineHeight = rect.height() / qreal(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        painter->drawText(
            QRectF(rect.left(), rect.top() + lineHeight * qreal(i), rect.width(), lineHeight),
            flags, lines.at(i));
    }
}

// The outline of each transit type, pointing right, in a box of 24 x 24.
QPainterPath transitGlyph(const QString &type)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    if (type == QLatin1String("Air")) {
        const QPolygonF upper({{23, 12}, {21.5, 11}, {15, 11}, {9, 3}, {7, 3}, {10.5, 11}, {5, 11},
            {3, 8}, {1.5, 8}, {2.5, 11.6}});
        QPolygonF outline = upper;
        for (qsizetype i = upper.size() - 1; i > 0; --i)
            outline.append(QPointF(upper.at(i).x(), 24 - upper.at(i).y()));
        path.addPolygon(outline);
        path.closeSubpath();
    } else if (type == QLatin1String("Train")) {
        path.addRoundedRect(QRectF(5, 2, 14, 16), 3, 3);
        path.addRect(QRectF(7.5, 4.5, 9, 6));
        path.addEllipse(QPointF(9, 14.5), 1.5, 1.5);
        path.addEllipse(QPointF(15, 14.5), 1.5, 1.5);
        path.addPolygon(QPolygonF({{7, 18}, {9, 18}, {6, 22.5}, {4, 22.5}}));
        path.closeSubpath();
        path.addPolygon(QPolygonF({{15, 18}, {17, 18}, {20, 22.5}, {18, 22.5}}));
        path.closeSubpath();
    } else if (type == QLatin1String("Bus")) {
        path.addRoundedRect(QRectF(1.5, 5, 21, 12), 2.5, 2.5);
        for (qreal x : {3.5, 8.5, 13.5})
            path.addRect(QRectF(x, 7, 4, 4));
        path.addRect(QRectF(18.5, 7, 2.5, 8));
        path.addEllipse(QPointF(6.5, 18), 2.5, 2.5);
        path.addEllipse(QPointF(17.5, 18), 2.5, 2.5);
    } else if (type == QLatin1String("Boat")) {
        path.addPolygon(QPolygonF({{1.5, 14}, {22.5, 14}, {19, 20}, {5, 20}}));
        path.closeSubpath();
        path.addRect(QRectF(7, 9, 9, 4));
        path.addRect(QRectF(12, 5, 2.5, 3.5));
    } else {
        path.addPolygon(QPolygonF(
            {{2, 10.5}, {15, 10.5}, {15, 5.5}, {22, 12}, {15, 18.5}, {15, 13.5}, {2, 13.5}}));
        path.closeSubpath();
    }
    return path;
}

void drawTransitGlyph(QPainter *painter, const CardElement &element, bool mirrored)
{
    const QRectF rect = element.rect();
    QTransform transform;
    transform.translate(rect.left(), rect.top());
    transform.scale(rect.width() / 24, rect.height() / 24);
    if (mirrored) {
        transform.translate(24, 0);
        transform.scale(-1, 1);
    }
    painter->fillPath(transform.map(transitGlyph(element.text())), element.color());
}

void drawVoidedMark(QPainter *painter, const CardElement &element)
{
    painter->save();
    QPen pen(element.color(), 2);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(element.rect().adjusted(1, 1, -1, -1), 6, 6);
    painter->restore();
    drawText(painter, element);
}

} // namespace

void CardLayout::draw(QPainter *painter, const QPointF &position) const
{
    if (!painter || !painter->isActive() || isNull())
        return;
    painter->save();
    painter->translate(position);
    painter->setLayoutDirection(d->layoutDirection);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(QPointF(), d->size), CornerRadius, CornerRadius);

    for (const CardElement &element : d->elements) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setRenderHint(QPainter::LosslessImageRendering, false);
        switch (element.kind()) {
        case CardElement::Card:
            painter->fillPath(card, element.color());
            break;
        case CardElement::Background:
        case CardElement::Strip: {
            painter->save();
            painter->setClipPath(card, Qt::IntersectClip);
            QImage image = element.image();
            if (element.kind() == CardElement::Background) {
                // Enlarged smoothly here for devices, such as a PDF, whose viewers would
                // enlarge a small picture in blocks.
                const QSize size = image.size();
                image = blurred(image);
                if (painter->paintEngine()->type() != QPaintEngine::Raster)
                    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            }
            drawCovering(painter, element.rect(), image);
            painter->restore();
            break;
        }
        case CardElement::Thumbnail:
            drawCovering(painter, element.rect(), element.image());
            break;
        case CardElement::Logo:
        case CardElement::Footer:
            painter->drawImage(element.rect(), element.image());
            break;
        case CardElement::BarcodePlate: {
            QPainterPath plate;
            plate.addRoundedRect(element.rect(), PlateCornerRadius, PlateCornerRadius);
            painter->fillPath(plate, PlateColor);
            break;
        }
        case CardElement::Barcode:
            drawSymbol(painter, element.rect(), element.image());
            break;
        case CardElement::TransitGlyph:
            drawTransitGlyph(painter, element, d->layoutDirection == Qt::RightToLeft);
            break;
        case CardElement::VoidedMark:
            drawVoidedMark(painter, element);
            break;
        case CardElement::LogoText:
        case CardElement::HeaderLabel:
        case CardElement::HeaderValue:
        case CardElement::PrimaryLabel:
        case CardElement::PrimaryValue:
        case CardElement::SecondaryLabel:
        case CardElement::SecondaryValue:
        case CardElement::AuxiliaryLabel:
        case CardElement::AuxiliaryValue:
        case CardElement::AlternativeText:
        case CardElement::BackLabel:
        case CardElement::BackValue:
        case CardElement::AdditionalInfoLabel:
        case CardElement::AdditionalInfoValue:
            drawText(painter, element);
            break;
        }
    }
    painter->restore();
}

QImage CardLayout::toImage() const
{
    if (isNull())
        return QImage();
    const qint64 width = qint64(std::ceil(d->size.width() * d->devicePixelRatio));
    const qint64 height = qint64(std::ceil(d->size.height() * d->devicePixelRatio));
    if (width * height > MaximumImagePixels) {
        qCWarning(Log) << "A card image of" << width << "x" << height << "pixels is too large";
        return QImage();
    }
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(d->devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(&painter);
    painter.end();
    return image;
}

} // namespace Ostrel
