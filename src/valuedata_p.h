// Internal to Ostrel, not API: how the gadget value types share their data and are built.
#pragma once

#include "translation_p.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <memory>
#include <type_traits>
#include <utility>

namespace Ostrel {

// Builds gadgets around a JSON object and a catalogue that the library already holds. Values
// read from other values (the seats of an upcoming event's semantic tags, the fields of an
// event) have their parent's catalogue but no pass to hand to a public constructor. Each
// gadget whose private data is TranslatableData names this a friend.
struct ValueFactory
{
    template<typename Value>
    static Value make(std::shared_ptr<const Catalogue> catalogue, const QJsonObject &obj)
    {
        using Private = std::remove_const_t<typename decltype(Value::d)::element_type>;
        Value value;
        value.d = std::make_shared<const Private>(Private {{std::move(catalogue), obj}});
        return value;
    }

    // One value for each element of array in its order; an element that is no object reads as an
    // empty one, as the lists of Pass read them.
    template<typename Value>
    static QList<Value> list(
        const std::shared_ptr<const Catalogue> &catalogue, const QJsonValue &array)
    {
        const QJsonArray elements = array.toArray();
        QList<Value> values;
        values.reserve(elements.size());
        for (const QJsonValue &element : elements)
            values.append(make<Value>(catalogue, element.toObject()));
        return values;
    }
};

} // namespace Ostrel

// Defines the special members that every gadget value type declares alike: copies share the
// data, and a moved-from value holds the shared empty data, so that it reads as a
// default-constructed one. Value's private data must be called ValuePrivate.
#define OSTREL_DEFINE_VALUE_MEMBERS(Value)                                                         \
    Value::Value()                                                                                 \
        : d(emptyValueData<Value##Private>())                                                      \
    { }                                                                                            \
    Value::Value(const Value &other) = default;                                                    \
    Value::Value(Value &&other) noexcept                                                           \
        : d(std::exchange(other.d, emptyValueData<Value##Private>()))                              \
    { }                                                                                            \
    Value::~Value() = default;                                                                     \
    Value &Value::operator=(const Value &other) = default;                                         \
    Value &Value::operator=(Value &&other) noexcept                                                \
    {                                                                                              \
        if (this != &other)                                                                        \
            d = std::exchange(other.d, emptyValueData<Value##Private>());                          \
        return *this;                                                                              \
    }
