#include "markup_p.h"

#include <QChar>
#include <QLatin1String>

#include <algorithm>
#include <optional>

namespace Ostrel {

namespace {

// Longer than any entity this reader knows ("&#x10FFFF;" has ten characters).
constexpr qsizetype MaximumEntityLength = 12;

struct NamedEntity
{
    QLatin1String name;
    char16_t character;
};

constexpr NamedEntity namedEntities[] = {
    {QLatin1String("amp"), u'&'},
    {QLatin1String("lt"), u'<'},
    {QLatin1String("gt"), u'>'},
    {QLatin1String("quot"), u'"'},
    {QLatin1String("apos"), u'\''},
    {QLatin1String("nbsp"), u'\u00A0'},
};

bool opensTag(QChar next)
{
    return next.isLetter() || next == u'/' || next == u'!' || next == u'?';
}

bool isLineBreakTag(QStringView tag)
{
    // "br", "br/", "br /" and "BR", inside the angle brackets.
    tag = tag.trimmed();
    if (tag.endsWith(u'/'))
        tag.chop(1);
    return tag.trimmed().compare(QLatin1String("br"), Qt::CaseInsensitive) == 0;
}

// The characters of the entity named by body, the text between "&" and ";".
std::optional<QString> entityText(QStringView body)
{
    for (const NamedEntity &entity : namedEntities) {
        if (body == entity.name)
            return QString(QChar(entity.character));
    }
    if (!body.startsWith(u'#') || body.size() < 2)
        return std::nullopt;
    const bool hex = body[1] == u'x' || body[1] == u'X';
    const QStringView digits = body.mid(hex ? 2 : 1);
    // toUInt() also takes a sign and blanks, which entities never hold.
    const bool onlyDigits
        = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [hex](QChar digit) {
              const char16_t code = digit.unicode();
              return (code >= u'0' && code <= u'9')
                  || (hex && ((code >= u'a' && code <= u'f') || (code >= u'A' && code <= u'F')));
          });
    bool ok = false;
    const uint code = onlyDigits ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
    if (!ok || code == 0 || code > 0x10FFFF || QChar::isSurrogate(code))
        return std::nullopt;
    const char32_t character = code;
    return QString::fromUcs4(&character, 1);
}

} // namespace

bool looksLikeMarkup(QStringView text)
{
    const qsizetype length = text.size();
    if (length == 0)
        return false;
    // A tag needs a name or a "/" after its "<"; only the first "<" is judged.
    const qsizetype tag = text.indexOf(u'<');
    if (tag >= 0 && tag < length - 2) {
        const QChar next = text.at(tag + 1);
        return next.isLetter() || next == u'/';
    }
    const qsizetype entity = text.indexOf(u'&');
    return entity >= 0 && text.mid(entity + 1, 4).contains(u';');
}

QString plainTextFromMarkup(QStringView markup)
{
    QString text;
    text.reserve(markup.size());
    // A "<" after the last ">" opens no tag. Knowing that up front, every search for a tag's
    // end finds one and moves past it, so many tags left open cost no search each.
    const qsizetype lastClose = markup.lastIndexOf(u'>');
    qsizetype i = 0;
    while (i < markup.size()) {
        const QChar c = markup[i];
        if (c == u'<' && i < lastClose && opensTag(markup[i + 1])) {
            const qsizetype close = markup.indexOf(u'>', i + 1);
            if (isLineBreakTag(markup.mid(i + 1, close - i - 1)))
                text += u'\n';
            i = close + 1;
            continue;
        } else if (c == u'&') {
            const qsizetype end = markup.mid(i + 1, MaximumEntityLength).indexOf(u';');
            if (end > 0) {
                if (const std::optional<QString> entity = entityText(markup.mid(i + 1, end))) {
                    text += *entity;
                    i += end + 2;
                    continue;
                }
            }
        }
        text += c;
        ++i;
    }
    return text;
}

} // namespace Ostrel
