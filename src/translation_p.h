// Internal to Ostrel, not API: a pass's catalogue of translations, shared with the values read from
// it.
#pragma once

#include "markup_p.h"
#include "stringtable_p.h"

#include <QHash>
#include <QJsonObject>
#include <QLatin1String>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <memory>
#include <optional>

namespace Ostrel {

// The string table chosen at load time. A pass and every value read from it share one
// catalogue, so that a field, barcode or seat still translates after its pass is gone.
class Catalogue
{
public:
    // The translation of msg, or msg itself when the table has none.
    QString lookup(const QString &msg) const
    {
        const auto found = messages.constFind(MessageKey {msg});
        return found == messages.cend() ? msg : catalogueCopy(*found);
    }

    // Whether text, when it is one of the long values of messages, looks like markup;
    // nothing for any other text.
    std::optional<bool> isMarkup(const QString &text) const
    {
        if (text.size() <= MaximumViewedValueLength)
            return std::nullopt;
        const auto found = longValueMarkup.constFind(text.constData());
        return found == longValueMarkup.cend() ? std::nullopt : std::optional<bool>(*found);
    }

    // text without its markup (plainTextFromMarkup()); made once for each long value of
    // messages, which many fields of a pass may show.
    QString plainText(const QString &text) const
    {
        if (!isMarkup(text).has_value())
            return plainTextFromMarkup(text);
        const QMutexLocker lock(&plainTextMutex);
        auto found = longValuePlainText.find(text.constData());
        if (found == longValuePlainText.end())
            found = longValuePlainText.insert(text.constData(), plainTextFromMarkup(text));
        return *found;
    }

    // The chosen string table, decoded; most strings in messages point into it. Destroying
    // them does not touch it, so it may go first.
    QString text;
    Messages messages;
    // Whether each value longer than MaximumViewedValueLength looks like markup, by the
    // address of its characters, which every lookup shares.
    QHash<const QChar *, bool> longValueMarkup;
    // The plain text of the long values asked for so far, by the same addresses; values
    // may be read on several threads.
    mutable QMutex plainTextMutex;
    mutable QHash<const QChar *, QString> longValuePlainText;
    // "de" for de.lproj/pass.strings; empty when no table was usable.
    QString language;
};

// What a value read from a pass holds: its JSON object and the catalogue that translates it.
struct TranslatableData
{
    // Null for a value made without a pass: its texts then read as null strings.
    std::shared_ptr<const Catalogue> catalogue;
    QJsonObject obj;
};

// The string under key, translated through catalogue; a null string without one.
inline QString translatedText(const Catalogue *catalogue, const QJsonObject &obj, QLatin1String key)
{
    return catalogue ? catalogue->lookup(obj.value(key).toString()) : QString();
}

// The one empty instance that default-constructed and moved-from values share, so that
// neither costs an allocation and every accessor finds data to read. It is shared without
// a reference count, which every thread making values would otherwise update in the same
// place, and never destroyed, so that no value can outlive it.
template<typename Private>
const std::shared_ptr<const Private> &emptyValueData()
{
    static const Private *const instance = new Private();
    static const std::shared_ptr<const Private> empty(std::shared_ptr<const Private>(), instance);
    return empty;
}

} // namespace Ostrel
