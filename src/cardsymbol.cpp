#include "cardsymbol_p.h"

#include "barcode.h"

#include <QCache>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <algorithm>

namespace Ostrel {

namespace {

// A few dozen symbols of usual size, or fewer huge ones; what a symbol costs counts its
// key too, which holds the whole message.
constexpr qsizetype MaximumCacheBytes = qsizetype(4) << 20;

struct SymbolCache
{
    QMutex mutex;
    QCache<QString, QImage> symbols {MaximumCacheBytes};
};

SymbolCache &symbolCache()
{
    static SymbolCache cache;
    return cache;
}

} // namespace

QImage cardSymbol(const Barcode &barcode)
{
    // The bytes, and so the symbol, depend on the encoding as much as on the message. The
    // encoding's length keeps a name holding the separator from passing for another pair.
    const QString encoding = barcode.messageEncoding();
    const QString key = QString::number(int(barcode.format())) + u'\n'
        + QString::number(encoding.size()) + u'\n' + encoding + barcode.message();
    SymbolCache &cache = symbolCache();
    {
        const QMutexLocker lock(&cache.mutex);
        if (const QImage *symbol = cache.symbols.object(key))
            return *symbol;
    }
    // Drawn outside the lock, so that cards of other barcodes need not wait.
    const QImage symbol = barcode.toImage(1);
    const qsizetype cost = std::max<qsizetype>(symbol.sizeInBytes(), 0) + 2 * key.size();
    const QMutexLocker lock(&cache.mutex);
    cache.symbols.insert(key, new QImage(symbol), cost);
    return symbol;
}

} // namespace Ostrel
