#include "textreport.h"

#include "subject.h"

#include <boardingpass.h>

#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>
#include <utility>

namespace Ostrel::Inspect {

namespace {

constexpr int labelWidth = 19;
constexpr int itemIndent = 4;

// Pass texts come from strangers: control characters, terminal escapes above all, are
// shown as escapes, and each line break starts a new line indented under the first.
QString printable(const QString &text, int indent)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList lines = text.split(lineBreak);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString escaped;
        for (const QChar c : std::as_const(lines[i])) {
            const char16_t code = c.unicode();
            if ((code < 0x20 && code != u'\t') || (code >= 0x7f && code < 0xa0))
                escaped += QStringLiteral("\\u%1").arg(uint(code), 4, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
        // Blank lines of a text stay blank, without the indentation.
        if (i > 0 && !escaped.isEmpty())
            escaped.prepend(QString(indent, u' '));
        lines[i] = escaped;
    }
    return lines.join(u'\n');
}

QString orNone(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(none)") : text;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

QString colorLine(bool present, const QColor &color)
{
    if (!present)
        return QStringLiteral("(none)");
    return color.isValid() ? colorText(color) : QStringLiteral("(unreadable)");
}

QString coordinate(double value)
{
    return std::isnan(value) ? QStringLiteral("?")
                             : QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The non-empty parts, comma separated.
QString joinPresent(QStringList parts)
{
    parts.removeAll(QString());
    return parts.join(QLatin1String(", "));
}

QString prefixed(const char *prefix, const QString &text)
{
    return text.isEmpty() ? QString() : QLatin1String(prefix) + text;
}

QString fieldItem(const Field &field, bool showRow)
{
    const QString label = field.label().isEmpty() ? u'[' + field.key() + u']' : field.label();
    const QString value = field.valueDisplayString();
    return label + QLatin1String(": ") + (value.isEmpty() ? QStringLiteral("(empty)") : value)
        + (showRow ? QStringLiteral(" (row %1)").arg(field.row()) : QString());
}

QString barcodeItem(const Barcode &barcode)
{
    const QString message
        = barcode.message().isEmpty() ? QStringLiteral("(no message)") : barcode.message();
    const QString details = joinPresent(
        {barcode.messageEncoding(), prefixed("alt text: ", barcode.alternativeText())});
    return keyName(barcode.format()) + QLatin1String(": ") + message
        + (details.isEmpty() ? QString() : QLatin1String(" (") + details + u')');
}

QString locationItem(const Location &location)
{
    QString place
        = coordinate(location.latitude()) + QLatin1String(", ") + coordinate(location.longitude());
    if (!std::isnan(location.altitude()))
        place += QLatin1String(", ") + coordinate(location.altitude()) + QLatin1String(" m");
    return location.relevantText().isEmpty()
        ? place
        : place + QLatin1String(": ") + location.relevantText();
}

QString seatItem(const Seat &seat)
{
    const QString parts = joinPresent({prefixed("section ", seat.seatSection()),
        prefixed("row ", seat.seatRow()), prefixed("number ", seat.seatNumber()),
        prefixed("aisle ", seat.seatAisle()), prefixed("level ", seat.seatLevel())});
    return parts.isEmpty() ? QStringLiteral("(no details)") : parts;
}

QString pictureItem(const QString &name, const QList<Picture> &densities)
{
    QStringList sizes;
    for (const Picture &picture : densities) {
        sizes.append(u'@' + QString::number(picture.density) + u' '
            + (picture.size.isValid()
                    ? QStringLiteral("%1x%2").arg(picture.size.width()).arg(picture.size.height())
                    : QStringLiteral("unreadable")));
    }
    return name + QLatin1String(": ") + sizes.join(QLatin1String(", "));
}

// The verdict, then whom the signature names; only a valid signature vouches for the name.
QString signatureText(const Verification &verification)
{
    QString text = keyName(verification.status());
    const QString details = joinPresent(
        {prefixed("team ", verification.teamIdentifier()), verification.passTypeIdentifier()});
    QString signer = verification.organizationName();
    if (!details.isEmpty())
        signer = signer.isEmpty() ? details : signer + QLatin1String(" (") + details + u')';
    if (!signer.isEmpty()) {
        text += (verification.status() == Verification::Valid
                        ? QLatin1String(", signed by ")
                        : QLatin1String(", claims to be signed by "))
            + signer;
    }
    const QDateTime signingTime = verification.signingTime();
    if (signingTime.isValid())
        text += (signer.isEmpty() ? QLatin1String(", signing time ") : QLatin1String(" at "))
            + dateText(signingTime);
    if (!signer.isEmpty()) {
        text += verification.isChainValidNow() ? QLatin1String("; chain valid today")
                                               : QLatin1String("; chain not valid today");
    }
    return text;
}

class Printer
{
public:
    explicit Printer(QTextStream &out)
        : out(out)
    { }

    void line(const char *label, const QString &value)
    {
        out << "  " << qSetFieldWidth(labelWidth) << Qt::left << (QLatin1String(label) + u':')
            << qSetFieldWidth(0) << printable(value, 2 + labelWidth) << '\n';
    }

    // A heading and one indented line per item, or "(none)" beside the heading.
    void list(const char *label, const QStringList &items)
    {
        if (items.isEmpty()) {
            line(label, QStringLiteral("(none)"));
            return;
        }
        out << "  " << label << ":\n";
        for (const QString &item : items)
            out << QString(itemIndent, u' ') << printable(item, itemIndent + 2) << '\n';
    }

    template<typename T, typename Describe>
    void list(const char *label, const QList<T> &values, Describe describe)
    {
        QStringList items;
        for (const T &value : values)
            items.append(describe(value));
        list(label, items);
    }

private:
    QTextStream &out;
};

} // namespace

void printText(QTextStream &out, const Subject &subject)
{
    const Pass &pass = *subject.pass;
    Printer print(out);
    out << printable(subject.title(), 2) << '\n';
    print.line("style", keyName(pass.type()));
    if (const auto *boardingPass = qobject_cast<const BoardingPass *>(&pass))
        print.line("transit type", keyName(boardingPass->transitType()));
    print.line("language", orNone(pass.localizationLanguage()));
    print.line("description", orNone(pass.description()));
    print.line("organization", orNone(pass.organizationName()));
    print.line("logo text", orNone(pass.logoText()));
    print.line("pass type", orNone(pass.passTypeIdentifier()));
    print.line("serial number", orNone(pass.serialNumber()));
    print.line("grouping", orNone(pass.groupingIdentifier()));
    print.line("relevant date", orNone(dateText(pass.relevantDate())));
    print.line("expiration date", orNone(dateText(pass.expirationDate())));
    print.line("voided", yesNo(pass.isVoided()));
    print.line("background", colorLine(pass.hasBackgroundColor(), pass.backgroundColor()));
    print.line("foreground", colorLine(pass.hasForegroundColor(), pass.foregroundColor()));
    print.line("label colour", colorLine(pass.hasLabelColor(), pass.labelColor()));
    print.line("style schemes", orNone(pass.preferredStyleSchemes().join(QLatin1String(", "))));
    print.line("semantic tags", orNone(pass.semanticTags().keys().join(QLatin1String(", "))));
    print.line("web service", orNone(pass.webServiceUrl().toString(QUrl::FullyEncoded)));
    print.line("update URL", orNone(pass.passUpdateUrl().toString(QUrl::FullyEncoded)));
    // The token lets whoever holds it act for the pass at its web service, and reports get
    // pasted into bug trackers and chats.
    print.line("auth token",
        pass.authenticationToken().isEmpty() ? QStringLiteral("(none)") : QStringLiteral("(set)"));
    print.line("maximum distance", QString::number(pass.maximumDistance()) + QLatin1String(" m"));

    const auto plainField = [](const Field &field) { return fieldItem(field, false); };
    print.list("header fields", pass.headerFields(), plainField);
    print.list("primary fields", pass.primaryFields(), plainField);
    print.list("secondary fields", pass.secondaryFields(), plainField);
    // Rows matter only once a pass spreads its auxiliary fields over more than one.
    const bool showRows = pass.auxiliaryFieldsRowCount() > 1;
    print.list("auxiliary fields", pass.auxiliaryFields(),
        [showRows](const Field &field) { return fieldItem(field, showRows); });
    print.list("back fields", pass.backFields(), plainField);
    print.list("barcodes", pass.barcodes(), barcodeItem);
    print.list("locations", pass.locations(), locationItem);
    print.list("seats", pass.seats(), seatItem);

    QStringList pictures;
    for (auto it = subject.pictures.cbegin(); it != subject.pictures.cend(); ++it)
        pictures.append(pictureItem(it.key(), it.value()));
    print.list("pictures", pictures);

    if (subject.verification) {
        print.line("signature", signatureText(*subject.verification));
        print.list("findings", subject.verification->findings());
    }
}

} // namespace Ostrel::Inspect
