#include "cardlayout.h"

#include "boardingpass.h"
#include "cardlayout_p.h"
#include "cardsymbol_p.h"
#include "cardtext_p.h"
#include "markup_p.h"
#include "pass.h"
#include "valuedata_p.h"

#include <QGuiApplication>
#include <QHash>
#include <QMetaEnum>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace Ostrel {

namespace {

using Kind = CardElement::Kind;
using namespace CardGeometry;

// Points, on a card 320 points wide.
constexpr qreal Margin = 12;
constexpr qreal ColumnGap = 8;
constexpr qreal RowSpacing = 10;
constexpr qreal MinimumHeight = 120;
constexpr qreal MinimumColumnWidth = 36;
// Narrower, a logo text would show little but its ellipsis.
constexpr qreal MinimumLogoTextWidth = 40;
constexpr qreal LogoWidth = 160;
constexpr qreal LogoHeight = 50;
constexpr qreal ThumbnailHeight = 90;
constexpr qreal ThumbnailMinimumWidth = 60;
constexpr qreal ThumbnailMaximumWidth = 90;
constexpr qreal MaximumStripHeight = 144;
constexpr qreal MaximumFooterHeight = 30;
constexpr qreal TransitGlyphSize = 26;
constexpr qreal StripPadding = 12;
constexpr qreal PlatePadding = 6;
constexpr qreal PlateTextSpacing = 3;
constexpr qreal SquareSymbolWidth = 150;
constexpr qreal MinimumModuleSize = 2;
constexpr qreal VoidedMarkWidth = 200;
constexpr qreal VoidedMarkHeight = 44;
constexpr qreal BackLabelSpacing = 2;
constexpr qreal BackFieldSpacing = 12;
constexpr qreal MaximumDevicePixelRatio = 16;

// What the format's owner shows of each group; a pass that lists more loses the rest.
constexpr int MaximumHeaderFields = 3;
constexpr int MaximumBoardingPrimaryFields = 2;
constexpr int MaximumRowFields = 4;
constexpr int MaximumBoardingAuxiliaryFields = 5;
constexpr int MaximumAuxiliaryRows = 2;

// More characters than any line of the card can show, and than a back can hold; longer
// texts are cut before they are measured, which would cost time for nothing.
constexpr qsizetype MaximumLineLength = 256;
constexpr qsizetype MaximumBackTextLength = 32768;
constexpr qsizetype MaximumMarkupLength = 4 * MaximumBackTextLength;
// The characters of markup that Qt's HTML parser reads for one card: a few of the longest.
constexpr qsizetype MarkupBudget = 4 * MaximumMarkupLength;

const QColor DefaultBackground(244, 244, 241);
const QColor DarkBackground(44, 44, 48);
const QColor DarkText(29, 29, 31);
const QColor LightText(255, 255, 255);
const QColor PlateText(60, 60, 60);

bool isDark(const QColor &color)
{
    return 0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF() < 0.5;
}

QColor mixed(const QColor &from, const QColor &to, qreal amount)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
        float(from.greenF() + (to.greenF() - from.greenF()) * amount),
        float(from.blueF() + (to.blueF() - from.blueF()) * amount));
}

struct TextStyle
{
    TextStyle(const QFont &font, const QRawFont &reference, const QColor &color)
        : measure(font, reference)
        , color(color)
        , lineHeight(measure.height())
        , lineSpacing(measure.lineSpacing())
    { }

    const QFont &font() const { return measure.font(); }
    qreal height() const { return lineHeight; }
    qreal width(const QString &text) const { return measure.width(text); }
    // text as it fits in width, given its measured width.
    QString fitted(const QString &text, qreal measured, qreal width) const
    {
        return measured <= width ? text : measure.elided(text, width);
    }

    TextMeasure measure;
    QColor color;
    // Asked of the font every time, they would cost a lookup of its engine each.
    qreal lineHeight;
    qreal lineSpacing;
};

// The card's texts, each in one size, weight and colour.
enum class Style {
    Label,
    PrimaryLabel,
    HeaderValue,
    FieldValue,
    LogoText,
    LargePrimaryValue,
    MediumPrimaryValue,
    StripPrimaryValue,
    PrimaryValue,
    BackLabel,
    BackValue,
    PlateText,
    VoidedMark,
};
constexpr int StyleCount = int(Style::VoidedMark) + 1;

// A field as one column of a row: its label over its value.
struct Column
{
    QString key;
    QString label;
    QString value;
    qreal labelWidth = 0;
    qreal valueWidth = 0;
    Qt::Alignment alignment;
    Kind labelKind = CardElement::SecondaryLabel;
    Kind valueKind = CardElement::SecondaryValue;

    qreal naturalWidth() const { return std::max(labelWidth, valueWidth); }
};

// Widths for columns that want naturals, sharing available: each gets what it wants and
// an equal part of what is left over; when they want more than there is, the narrow ones
// keep their width and the wide ones share the rest equally.
std::vector<qreal> columnWidths(const std::vector<qreal> &naturals, qreal available)
{
    const size_t count = naturals.size();
    std::vector<qreal> widths(count);
    const qreal total = std::accumulate(naturals.cbegin(), naturals.cend(), qreal(0));
    if (total <= available) {
        const qreal extra = (available - total) / qreal(count);
        for (size_t i = 0; i < count; ++i)
            widths[i] = naturals[i] + extra;
        return widths;
    }
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
        [&naturals](size_t a, size_t b) { return naturals[a] < naturals[b]; });
    qreal remaining = available;
    for (size_t placed = 0; placed < count; ++placed) {
        const size_t i = order[placed];
        widths[i] = std::min(naturals[i], remaining / qreal(count - placed));
        remaining -= widths[i];
    }
    return widths;
}

// size scaled down, never up, to fit bounds, its aspect kept.
QSizeF shrunkToFit(const QSizeF &size, const QSizeF &bounds)
{
    if (size.isEmpty())
        return QSizeF();
    if (size.width() <= bounds.width() && size.height() <= bounds.height())
        return size;
    return size.scaled(bounds, Qt::KeepAspectRatio);
}

QString transitTypeName(const Pass &pass)
{
    const auto *boardingPass = qobject_cast<const BoardingPass *>(&pass);
    const BoardingPass::TransitType type
        = boardingPass ? boardingPass->transitType() : BoardingPass::Generic;
    return QString::fromLatin1(QMetaEnum::fromType<BoardingPass::TransitType>().valueToKey(type));
}

// Markup needs a tag or an entity; most values have neither, and need no closer look.
bool mayBeMarkup(const QString &text)
{
    return text.contains(u'<') || text.contains(u'&');
}

} // namespace

class CardLayoutBuilder
{
public:
    CardLayoutBuilder(const Pass &pass, CardLayout::Side side, qreal devicePixelRatio)
        : pass(pass)
        , side(side)
        , devicePixelRatio(devicePixelRatio)
        , density(uint(std::ceil(devicePixelRatio)))
        , rightToLeft(QGuiApplication::layoutDirection() == Qt::RightToLeft)
    {
        foreground = pass.foregroundColor();
        background = pass.backgroundColor();
        // Without a background of its own, a pass whose texts are light gets a dark one.
        if (!background.isValid())
            background
                = foreground.isValid() && !isDark(foreground) ? DarkBackground : DefaultBackground;
        background.setAlpha(255);
        if (!foreground.isValid())
            foreground = isDark(background) ? LightText : DarkText;
        labelColor = pass.labelColor();
        if (!labelColor.isValid())
            labelColor = mixed(foreground, background, 0.35);
    }

    std::shared_ptr<CardLayoutPrivate> build()
    {
        if (side == CardLayout::Front)
            front();
        else
            back();
        const qreal height = std::min(MaximumHeight, std::max(MinimumHeight, bottom + Margin));

        auto layout = std::make_shared<CardLayoutPrivate>();
        layout->side = side;
        layout->size = QSizeF(Width, height);
        layout->devicePixelRatio = devicePixelRatio;
        layout->layoutDirection = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;

        auto card = std::make_shared<CardElementPrivate>();
        card->kind = CardElement::Card;
        card->rect = QRectF(0, 0, Width, height);
        card->color = background;
        layout->elements.reserve(qsizetype(underlays.size() + elements.size() + 1));
        layout->elements.append(CardElement(std::move(card)));
        for (auto *list : {&underlays, &elements}) {
            for (std::shared_ptr<CardElementPrivate> &element : *list) {
                if (element->kind == CardElement::Background)
                    element->rect = QRectF(0, 0, Width, height);
                // Laid out left to right, mirrored at the end; alignments were chosen
                // for the direction already.
                else if (rightToLeft)
                    element->rect.moveLeft(Width - element->rect.right());
                layout->elements.append(CardElement(std::move(element)));
            }
        }
        return layout;
    }

private:
    Qt::Alignment leading() const { return rightToLeft ? Qt::AlignRight : Qt::AlignLeft; }
    Qt::Alignment trailing() const { return rightToLeft ? Qt::AlignLeft : Qt::AlignRight; }

    const TextStyle &style(Style which)
    {
        std::optional<TextStyle> &style = styles[size_t(which)];
        if (style)
            return *style;
        switch (which) {
        case Style::Label:
            style.emplace(font(11), reference(QFont::Normal), labelColor);
            break;
        case Style::PrimaryLabel:
        case Style::BackLabel:
            style.emplace(font(12), reference(QFont::Normal), labelColor);
            break;
        case Style::HeaderValue:
            style.emplace(font(17), reference(QFont::Normal), foreground);
            break;
        case Style::FieldValue:
            style.emplace(font(15), reference(QFont::Normal), foreground);
            break;
        case Style::LogoText:
            style.emplace(font(17, QFont::DemiBold), reference(QFont::DemiBold), foreground);
            break;
        case Style::LargePrimaryValue:
            style.emplace(font(36), reference(QFont::Normal), foreground);
            break;
        case Style::MediumPrimaryValue:
            style.emplace(font(28), reference(QFont::Normal), foreground);
            break;
        case Style::StripPrimaryValue:
            style.emplace(font(24), reference(QFont::Normal), foreground);
            break;
        case Style::PrimaryValue:
            style.emplace(font(22), reference(QFont::Normal), foreground);
            break;
        case Style::BackValue:
            style.emplace(font(14), reference(QFont::Normal), foreground);
            break;
        case Style::PlateText:
            style.emplace(font(12), reference(QFont::Normal), PlateText);
            break;
        case Style::VoidedMark:
            style.emplace(font(20, QFont::Bold), reference(QFont::Bold), foreground);
            break;
        }
        return *style;
    }

    QFont font(int pixelSize, QFont::Weight weight = QFont::Normal) const
    {
        QFont font = baseFont;
        font.setPixelSize(pixelSize);
        font.setWeight(weight);
        return font;
    }

    // The face of each weight at one size, from which the texts' widths are scaled.
    const QRawFont &reference(QFont::Weight weight)
    {
        QRawFont &face = faces[weight];
        if (!face.isValid())
            face = QRawFont::fromFont(font(64, weight));
        return face;
    }

    CardElementPrivate &add(Kind kind, const QRectF &rect, bool underlay = false)
    {
        auto &list = underlay ? underlays : elements;
        list.push_back(std::make_shared<CardElementPrivate>());
        CardElementPrivate &element = *list.back();
        element.kind = kind;
        element.rect = rect;
        if (kind != CardElement::Background)
            bottom = std::max(bottom, rect.bottom());
        return element;
    }

    // Adds nothing, and returns null, for an empty text.
    CardElementPrivate *addText(Kind kind, const QRectF &rect, const QString &text,
        const TextStyle &style, Qt::Alignment alignment, const QString &key = QString())
    {
        if (text.isEmpty())
            return nullptr;
        CardElementPrivate &element = add(kind, rect);
        element.text = text;
        element.font = style.font();
        element.color = style.color;
        element.alignment = alignment;
        element.fieldKey = key;
        return &element;
    }

    void addPicture(Kind kind, const QRectF &rect, const QImage &image, bool underlay = false)
    {
        add(kind, rect, underlay).image = image;
    }

    QImage picture(const QString &name) const { return pass.image(name, density); }

    static QSizeF pointSize(const QImage &image)
    {
        return image.isNull() ? QSizeF() : image.deviceIndependentSize();
    }

    Column column(const Field &field, const TextStyle &label, const TextStyle &value,
        Qt::Alignment alignment)
    {
        Column column;
        column.key = field.key();
        column.label = singleLineText(field.label(), MaximumLineLength);
        column.value = frontValueText(field);
        column.labelWidth = label.width(column.label);
        column.valueWidth = value.width(column.value);
        column.alignment = alignment;
        return column;
    }

    // The first fields of a group, up to maximum of them, as columns of its kinds; added to
    // those already in columns.
    void addColumns(std::vector<Column> &columns, const QList<Field> &fields, int maximum,
        Kind labelKind, Kind valueKind, const TextStyle &label, const TextStyle &value)
    {
        for (const Field &field : fields) {
            if (int(columns.size()) == maximum)
                break;
            columns.push_back(column(field, label, value, field.textAlignment()));
            columns.back().labelKind = labelKind;
            columns.back().valueKind = valueKind;
        }
    }

    // Places columns side by side between left and right, label over value; as many as
    // get a useful width. Returns the row's bottom, or top when nothing was placed.
    qreal placeColumns(std::vector<Column> columns, qreal left, qreal right, qreal top,
        const TextStyle &label, const TextStyle &value)
    {
        // Each column needs its natural width or the least useful one, whichever is less.
        const qreal room = right - left;
        const auto needed = [&columns] {
            qreal total = ColumnGap * qreal(columns.size() - 1);
            for (const Column &column : columns)
                total += std::min(column.naturalWidth(), MinimumColumnWidth);
            return total;
        };
        while (!columns.empty() && needed() > room)
            columns.pop_back();
        if (columns.empty())
            return top;
        std::vector<qreal> naturals;
        for (const Column &column : columns)
            naturals.push_back(column.naturalWidth());
        const std::vector<qreal> widths
            = columnWidths(naturals, room - ColumnGap * qreal(columns.size() - 1));

        qreal x = left;
        for (size_t i = 0; i < columns.size(); ++i) {
            const Column &column = columns[i];
            const qreal width = widths[i];
            addText(column.labelKind, QRectF(x, top, width, label.height()),
                label.fitted(column.label, column.labelWidth, width), label, column.alignment,
                column.key);
            addText(column.valueKind, QRectF(x, top + label.height(), width, value.height()),
                value.fitted(column.value, column.valueWidth, width), value, column.alignment,
                column.key);
            x += width + ColumnGap;
        }
        return top + label.height() + value.height();
    }

    // Where a row meant to start at top begins: one that would share no more than the gap
    // with the thumbnail's height starts below the thumbnail and its gap, at the card's full
    // width, rather than narrowed for those few points.
    qreal rowTop(qreal top) const
    {
        if (!sideColumn.isEmpty() && top > sideColumn.bottom() - ColumnGap
            && top < sideColumn.bottom() + ColumnGap)
            return sideColumn.bottom() + ColumnGap;
        return top;
    }

    // The right end of a row from top to bottom: the card's margin, or short of the
    // thumbnail where the row would run into it.
    qreal rowRight(qreal top, qreal bottom) const
    {
        if (!sideColumn.isEmpty() && top < sideColumn.bottom() + ColumnGap
            && bottom > sideColumn.top())
            return sideColumn.left() - ColumnGap;
        return Width - Margin;
    }

    // A row of fields, up to maximum of them; returns where the next block starts.
    // Auxiliary fields, when given, follow the first group's in the same row.
    qreal fieldRow(qreal top, int maximum, const QList<Field> &fields, Kind labelKind,
        Kind valueKind, const QList<Field> &auxiliaryFields = QList<Field>())
    {
        const TextStyle &label = style(Style::Label);
        const TextStyle &value = style(Style::FieldValue);
        std::vector<Column> columns;
        addColumns(columns, fields, maximum, labelKind, valueKind, label, value);
        addColumns(columns, auxiliaryFields, maximum, CardElement::AuxiliaryLabel,
            CardElement::AuxiliaryValue, label, value);
        if (columns.empty())
            return top;
        const qreal start = rowTop(top);
        const qreal right = rowRight(start, start + label.height() + value.height());
        const qreal rowBottom
            = placeColumns(std::move(columns), Margin, right, start, label, value);
        return rowBottom > start ? rowBottom + RowSpacing : top;
    }

    // The auxiliary fields in rows by their "row" number, at most two rows.
    qreal auxiliaryRows(qreal top, int maximum)
    {
        std::map<int, QList<Field>> rows;
        const QList<Field> fields = pass.auxiliaryFields();
        for (const Field &field : fields) {
            const int row = field.row();
            if (rows.count(row) != 0 || int(rows.size()) < MaximumAuxiliaryRows)
                rows[row].append(field);
        }
        for (const auto &row : rows)
            top = fieldRow(
                top, maximum, row.second, CardElement::AuxiliaryLabel, CardElement::AuxiliaryValue);
        return top;
    }

    void front()
    {
        qreal y = topRow();
        switch (pass.type()) {
        case Pass::BoardingPass:
            y = boardingPrimaryFields(y);
            y = auxiliaryRows(y, MaximumBoardingAuxiliaryFields);
            y = fieldRow(y, MaximumRowFields, pass.secondaryFields(), CardElement::SecondaryLabel,
                CardElement::SecondaryValue);
            y = footer(y);
            break;
        case Pass::Coupon:
        case Pass::StoreCard:
            y = stripPrimaryFields(y, true);
            // One row for both groups, secondary fields first.
            y = fieldRow(y, MaximumRowFields, pass.secondaryFields(), CardElement::SecondaryLabel,
                CardElement::SecondaryValue, pass.auxiliaryFields());
            break;
        case Pass::EventTicket:
            if (pass.hasStrip()) {
                y = stripPrimaryFields(y, false);
            } else {
                const QImage image = picture(QStringLiteral("background"));
                if (!image.isNull())
                    addPicture(CardElement::Background, QRectF(), image, true);
                y = thumbnailPrimaryFields(y);
            }
            y = fieldRow(y, MaximumRowFields, pass.secondaryFields(), CardElement::SecondaryLabel,
                CardElement::SecondaryValue);
            y = auxiliaryRows(y, MaximumRowFields);
            break;
        case Pass::Generic:
            y = thumbnailPrimaryFields(y);
            y = fieldRow(y, MaximumRowFields, pass.secondaryFields(), CardElement::SecondaryLabel,
                CardElement::SecondaryValue);
            y = auxiliaryRows(y, MaximumRowFields);
            break;
        }
        barcode();
    }

    // The logo, the logo text beside it and the header fields at the right, in one row.
    qreal topRow()
    {
        const QImage logo = picture(QStringLiteral("logo"));
        const QSizeF logoSize = shrunkToFit(pointSize(logo), QSizeF(LogoWidth, LogoHeight));
        const QString logoTextString = singleLineText(pass.logoText(), MaximumLineLength);
        const TextStyle &logoText
            = logoTextString.isEmpty() ? style(Style::Label) : style(Style::LogoText);
        const TextStyle &label = style(Style::Label);
        const TextStyle &value = style(Style::HeaderValue);
        std::vector<Column> headers;
        addColumns(headers, pass.headerFields(), MaximumHeaderFields, CardElement::HeaderLabel,
            CardElement::HeaderValue, label, value);

        const qreal headerHeight = headers.empty() ? 0 : label.height() + value.height();
        const qreal rowHeight = std::max({logoSize.height(), headerHeight,
            logoTextString.isEmpty() ? qreal(0) : logoText.height()});
        if (rowHeight <= 0)
            return Margin;

        qreal left = Margin;
        const qreal right = Width - Margin;
        if (!logoSize.isEmpty()) {
            addPicture(CardElement::Logo,
                QRectF(QPointF(left, Margin + (rowHeight - logoSize.height()) / 2), logoSize),
                logo);
            left += logoSize.width() + ColumnGap;
        }

        // The header fields come first: the logo text has what they leave.
        qreal headerLeft = right;
        if (!headers.empty()) {
            qreal wanted = ColumnGap * qreal(headers.size() - 1);
            for (const Column &column : headers)
                wanted += column.naturalWidth();
            headerLeft = right - std::min(wanted, right - left);
            const qreal top = Margin + (rowHeight - headerHeight) / 2;
            if (placeColumns(headers, headerLeft, right, top, label, value) == top)
                headerLeft = right;
        }

        const qreal logoTextRight = headerLeft < right ? headerLeft - ColumnGap : right;
        if (logoTextRight - left >= MinimumLogoTextWidth) {
            addText(CardElement::LogoText,
                QRectF(left, Margin + (rowHeight - logoText.height()) / 2, logoTextRight - left,
                    logoText.height()),
                logoText.fitted(
                    logoTextString, logoText.width(logoTextString), logoTextRight - left),
                logoText, leading());
        }
        return Margin + rowHeight + RowSpacing;
    }

    // The primary field as label over value (or value over label) between left and right.
    qreal primaryBlock(const Field &field, qreal left, qreal right, qreal top,
        const TextStyle &label, const TextStyle &value, bool valueFirst, Qt::Alignment alignment)
    {
        const Column primary = column(field, label, value, alignment);
        const qreal width = right - left;
        const qreal valueTop = valueFirst ? top : top + label.height();
        const qreal labelTop = valueFirst ? top + value.height() : top;
        addText(CardElement::PrimaryLabel, QRectF(left, labelTop, width, label.height()),
            label.fitted(primary.label, primary.labelWidth, width), label, alignment, primary.key);
        addText(CardElement::PrimaryValue, QRectF(left, valueTop, width, value.height()),
            value.fitted(primary.value, primary.valueWidth, width), value, alignment, primary.key);
        return top + label.height() + value.height();
    }

    // Origin and destination, large, with the transit type's glyph between them.
    qreal boardingPrimaryFields(qreal top)
    {
        const QList<Field> fields = pass.primaryFields().mid(0, MaximumBoardingPrimaryFields);
        if (fields.isEmpty())
            return top;
        const TextStyle &label = style(Style::PrimaryLabel);
        const qreal right = Width - Margin;
        const qreal glyphLeft = (Width - TransitGlyphSize) / 2;
        const qreal columnWidth
            = fields.size() == 1 ? right - Margin : glyphLeft - ColumnGap - Margin;
        // Codes of three letters are large; longer names of places get smaller before
        // they are cut.
        QStringList values;
        for (const Field &field : fields)
            values.append(frontValueText(field));
        const TextStyle *chosen = nullptr;
        for (const Style size :
            {Style::LargePrimaryValue, Style::MediumPrimaryValue, Style::StripPrimaryValue}) {
            chosen = &style(size);
            if (std::all_of(
                    values.cbegin(), values.cend(), [chosen, columnWidth](const QString &text) {
                        return chosen->width(text) <= columnWidth;
                    }))
                break;
        }
        const TextStyle &value = *chosen;
        qreal blockBottom;
        if (fields.size() == 1) {
            blockBottom
                = primaryBlock(fields.first(), Margin, right, top, label, value, false, leading());
        } else {
            primaryBlock(
                fields.at(0), Margin, glyphLeft - ColumnGap, top, label, value, false, leading());
            blockBottom = primaryBlock(fields.at(1), glyphLeft + TransitGlyphSize + ColumnGap,
                right, top, label, value, false, trailing());
            CardElementPrivate &glyph = add(CardElement::TransitGlyph,
                QRectF(glyphLeft, top + label.height() + (value.height() - TransitGlyphSize) / 2,
                    TransitGlyphSize, TransitGlyphSize));
            glyph.text = transitTypeName(pass);
            glyph.color = labelColor;
        }
        return blockBottom + RowSpacing;
    }

    // The strip across the card with the primary field over it.
    qreal stripPrimaryFields(qreal top, bool valueFirst)
    {
        const QList<Field> fields = pass.primaryFields();
        const TextStyle &label = style(Style::PrimaryLabel);
        const TextStyle &value
            = style(valueFirst ? Style::LargePrimaryValue : Style::StripPrimaryValue);
        const qreal blockHeight = fields.isEmpty() ? 0 : label.height() + value.height();
        const QImage strip = picture(QStringLiteral("strip"));
        const QSizeF stripSize = pointSize(strip);
        qreal stripHeight = 0;
        if (!stripSize.isEmpty()) {
            const qreal aspectHeight = Width * stripSize.height() / stripSize.width();
            stripHeight = std::max(std::min(aspectHeight, MaximumStripHeight),
                blockHeight > 0 ? blockHeight + 2 * StripPadding : 0);
            addPicture(CardElement::Strip, QRectF(0, top, Width, stripHeight), strip, true);
        }
        if (!fields.isEmpty()) {
            const qreal blockTop = stripHeight > 0 ? top + (stripHeight - blockHeight) / 2 : top;
            primaryBlock(fields.first(), Margin, Width - Margin, blockTop, label, value, valueFirst,
                leading());
        }
        const qreal used = std::max(stripHeight, blockHeight);
        return used > 0 ? top + used + RowSpacing : top;
    }

    // The primary field with the thumbnail at its right; rows below keep clear of the
    // thumbnail where it reaches down to them.
    qreal thumbnailPrimaryFields(qreal top)
    {
        qreal right = Width - Margin;
        const QImage thumbnail = picture(QStringLiteral("thumbnail"));
        const QSizeF size = pointSize(thumbnail);
        if (!size.isEmpty()) {
            const qreal width = std::clamp(ThumbnailHeight * size.width() / size.height(),
                ThumbnailMinimumWidth, ThumbnailMaximumWidth);
            sideColumn = QRectF(right - width, top, width, ThumbnailHeight);
            addPicture(CardElement::Thumbnail, sideColumn, thumbnail);
            right = sideColumn.left() - ColumnGap;
        }
        const QList<Field> fields = pass.primaryFields();
        if (fields.isEmpty())
            return top;
        const qreal blockBottom = primaryBlock(fields.first(), Margin, right, top,
            style(Style::PrimaryLabel), style(Style::PrimaryValue), false, leading());
        return blockBottom + RowSpacing;
    }

    qreal footer(qreal top)
    {
        const QImage image = picture(QStringLiteral("footer"));
        const QSizeF size
            = shrunkToFit(pointSize(image), QSizeF(Width - 2 * Margin, MaximumFooterHeight));
        if (size.isEmpty())
            return top;
        addPicture(
            CardElement::Footer, QRectF(QPointF((Width - size.width()) / 2, top), size), image);
        return top + size.height() + RowSpacing;
    }

    // Device pixels per module for a symbol of size modules, so that it is drawn
    // crisply at the layout's ratio; 0 when it cannot be.
    int moduleSize(const QSize &size, Barcode::Format format) const
    {
        const qreal room = Width - 2 * Margin - 2 * PlatePadding;
        const bool square = format == Barcode::QR || format == Barcode::Aztec;
        const qreal wanted = square ? SquareSymbolWidth : room;
        int pixels = int(std::floor(wanted * devicePixelRatio / size.width()));
        pixels = std::max(pixels, int(std::ceil(MinimumModuleSize * devicePixelRatio)));
        pixels = std::min({pixels, int(std::floor(room * devicePixelRatio / size.width())),
            int(std::floor(room * devicePixelRatio / size.height()))});
        return std::max(pixels, 0);
    }

    // The barcode on its plate with its alternative text, or the voided mark, below
    // everything else and at the bottom of a card of the least height.
    void barcode()
    {
        const qreal contentBottom = bottom;
        const qreal top = contentBottom > 0 ? contentBottom + RowSpacing : Margin;
        if (pass.isVoided()) {
            const qreal markTop = std::max(top, MinimumHeight - Margin - VoidedMarkHeight);
            CardElementPrivate &mark = add(CardElement::VoidedMark,
                QRectF((Width - VoidedMarkWidth) / 2, markTop, VoidedMarkWidth, VoidedMarkHeight));
            mark.text = QStringLiteral("VOID");
            mark.font = style(Style::VoidedMark).font();
            mark.color = foreground;
            mark.alignment = Qt::AlignHCenter;
            return;
        }

        const QList<Barcode> barcodes = pass.barcodes();
        QImage symbol;
        QSizeF symbolSize;
        QString alternativeText;
        for (const Barcode &barcode : barcodes) {
            const QImage image = cardSymbol(barcode);
            const int pixels = image.isNull() ? 0 : moduleSize(image.size(), barcode.format());
            if (pixels > 0) {
                symbol = image;
                symbolSize = QSizeF(image.size()) * (pixels / devicePixelRatio);
                alternativeText = barcode.alternativeText();
                break;
            }
        }
        if (symbol.isNull() && !barcodes.isEmpty())
            alternativeText = barcodes.first().alternativeText();
        alternativeText = singleLineText(alternativeText, MaximumLineLength);
        if (symbol.isNull() && alternativeText.isEmpty())
            return;

        const TextStyle &text = style(Style::PlateText);
        const qreal textWidth = text.width(alternativeText);
        const qreal widest = Width - 2 * Margin - 2 * PlatePadding;
        const qreal innerWidth = std::min(widest, std::max(symbolSize.width(), textWidth));
        qreal innerHeight = symbolSize.height();
        if (!alternativeText.isEmpty())
            innerHeight += (symbol.isNull() ? 0 : PlateTextSpacing) + text.height();
        const QSizeF plateSize(innerWidth + 2 * PlatePadding, innerHeight + 2 * PlatePadding);
        const qreal plateTop = std::max(top, MinimumHeight - Margin - plateSize.height());
        const QRectF plate(QPointF((Width - plateSize.width()) / 2, plateTop), plateSize);
        add(CardElement::BarcodePlate, plate);

        qreal y = plate.top() + PlatePadding;
        if (!symbol.isNull()) {
            // On whole device pixels, where it is drawn without moving.
            const auto snapped = [this](qreal point) {
                return std::round(point * devicePixelRatio) / devicePixelRatio;
            };
            const QPointF topLeft(snapped((Width - symbolSize.width()) / 2), snapped(y));
            addPicture(CardElement::Barcode, QRectF(topLeft, symbolSize), symbol);
            y = topLeft.y() + symbolSize.height() + PlateTextSpacing;
        }
        addText(CardElement::AlternativeText,
            QRectF(plate.left() + PlatePadding, y, innerWidth, text.height()),
            text.fitted(alternativeText, textWidth, innerWidth), text, Qt::AlignHCenter);
    }

    // Every back field, then every additional info field, label over value, the value
    // wrapped; what does not fit in the greatest height is left out, and the last line
    // shown ends with "…".
    void back()
    {
        qreal y = Margin;
        LastText last;
        if (backFields(pass.backFields(), CardElement::BackLabel, CardElement::BackValue, y, last))
            backFields(pass.additionalInfoFields(), CardElement::AdditionalInfoLabel,
                CardElement::AdditionalInfoValue, y, last);
    }

    // The text placed last on the back, label or value: where the card is cut, it says so.
    struct LastText
    {
        CardElementPrivate *element = nullptr;
        const TextStyle *style = nullptr;
    };

    // Lays out fields from y on, which it moves down; false when the card's height ran out.
    bool backFields(
        const QList<Field> &fields, Kind labelKind, Kind valueKind, qreal &y, LastText &last)
    {
        const TextStyle &label = style(Style::BackLabel);
        const TextStyle &value = style(Style::BackValue);
        const qreal width = Width - 2 * Margin;
        const qreal lineHeight = value.lineSpacing;
        const qreal limit = MaximumHeight - Margin;
        for (const Field &field : fields) {
            const QString labelText = singleLineText(field.label(), MaximumLineLength);
            const qreal labelHeight = labelText.isEmpty() ? 0 : label.height() + BackLabelSpacing;
            if (y + labelHeight + lineHeight > limit) {
                if (last.element)
                    markTruncated(*last.element, *last.style, width);
                return false;
            }
            if (CardElementPrivate *added
                = addText(labelKind, QRectF(Margin, y, width, label.height()),
                    label.fitted(labelText, label.width(labelText), width), label, leading(),
                    field.key()))
                last = {added, &label};
            y += labelHeight;

            const QString text = valueText(field);
            // A value of nothing but spaces and line breaks takes no room.
            if (!text.trimmed().isEmpty()) {
                const WrappedText wrapped = wrappedText(text.left(MaximumBackTextLength),
                    value.font(), width, int((limit - y) / lineHeight));
                if (!wrapped.lines.isEmpty()) {
                    const qreal height = lineHeight * qreal(wrapped.lines.size());
                    if (CardElementPrivate *added
                        = addText(valueKind, QRectF(Margin, y, width, height),
                            wrapped.lines.join(u'\n'), value, leading(), field.key()))
                        last = {added, &value};
                    y += height;
                }
                if (wrapped.truncated)
                    return false;
            }
            y += BackFieldSpacing;
        }
        return true;
    }

    // The text a field's value shows: a rich value's markup as what a reader sees of it.
    // Qt's HTML parser takes its time, so it reads at most MarkupBudget characters for one
    // card; rich values beyond that lose their tags by the simpler rules of the library's
    // own reader.
    QString valueText(const Field &field)
    {
        const QString value = field.valueDisplayString();
        if (!mayBeMarkup(value) || !field.isRichText())
            return value;
        // Fields showing one long translation share its characters: it is stripped once.
        const bool shared = value.size() > MaximumLineLength;
        if (shared) {
            if (const auto found = strippedValues.constFind(value.constData());
                found != strippedValues.cend())
                return found->second;
        }
        const QString markup = value.left(MaximumMarkupLength);
        QString text;
        if (markup.size() > markupBudget) {
            text = plainTextFromMarkup(markup);
        } else {
            markupBudget -= markup.size();
            text = plainTextOfMarkup(markup, MaximumMarkupLength);
        }
        if (shared)
            strippedValues.insert(value.constData(), {value, text});
        return text;
    }

    // The text a field's value shows on one line of the card's front.
    QString frontValueText(const Field &field)
    {
        return singleLineText(valueText(field), MaximumLineLength);
    }

    static void markTruncated(CardElementPrivate &element, const TextStyle &style, qreal width)
    {
        const qsizetype lastLine = element.text.lastIndexOf(u'\n') + 1;
        const QString line = element.text.mid(lastLine) + Ellipsis;
        element.text = element.text.left(lastLine) + style.measure.elided(line, width);
    }

    const Pass &pass;
    const CardLayout::Side side;
    const qreal devicePixelRatio;
    const unsigned int density;
    const bool rightToLeft;
    QColor background;
    QColor foreground;
    QColor labelColor;
    // The pictures behind the texts (background, strip), drawn first.
    std::vector<std::shared_ptr<CardElementPrivate>> underlays;
    std::vector<std::shared_ptr<CardElementPrivate>> elements;
    // The thumbnail, which rows beside it keep clear of.
    QRectF sideColumn;
    // The lowest edge of anything placed so far but the background.
    qreal bottom = 0;
    const QFont baseFont = cardFont();
    std::array<std::optional<TextStyle>, StyleCount> styles;
    std::map<QFont::Weight, QRawFont> faces;
    qsizetype markupBudget = MarkupBudget;
    // Long rich values stripped so far and their texts, by the address of their characters,
    // which the value kept here holds on to, so that no other text can take its place.
    QHash<const QChar *, std::pair<QString, QString>> strippedValues;
};

OSTREL_DEFINE_VALUE_MEMBERS(CardLayout)

CardLayout::CardLayout(const Pass &pass, Side side, qreal devicePixelRatio)
{
    if (!std::isfinite(devicePixelRatio) || devicePixelRatio <= 0
        || devicePixelRatio > MaximumDevicePixelRatio)
        devicePixelRatio = 1;
    d = CardLayoutBuilder(pass, side, devicePixelRatio).build();
}

bool CardLayout::isNull() const
{
    return d->elements.isEmpty();
}

CardLayout::Side CardLayout::side() const
{
    return d->side;
}

QSizeF CardLayout::size() const
{
    return d->size;
}

qreal CardLayout::devicePixelRatio() const
{
    return d->devicePixelRatio;
}

Qt::LayoutDirection CardLayout::layoutDirection() const
{
    return d->layoutDirection;
}

QList<CardElement> CardLayout::elements() const
{
    return d->elements;
}

} // namespace Ostrel
