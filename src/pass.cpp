#include "pass.h"

#include "boardingpass.h"
#include "jsonrepair_p.h"
#include "logging_p.h"
#include "pass_p.h"
#include "stringtable_p.h"
#include "textdecoding_p.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include <algorithm>
#include <iterator>

namespace Ostrel {

namespace {

// In the order the loader tests them: the first key present decides the style.
constexpr Pass::Type styleOrder[] = {
    Pass::BoardingPass, Pass::Coupon, Pass::EventTicket, Pass::Generic, Pass::StoreCard,
};

} // namespace

QLatin1String PassPrivate::styleKey(Pass::Type type)
{
    switch (type) {
    case Pass::BoardingPass:
        return QLatin1String("boardingPass");
    case Pass::Coupon:
        return QLatin1String("coupon");
    case Pass::EventTicket:
        return QLatin1String("eventTicket");
    case Pass::Generic:
        return QLatin1String("generic");
    case Pass::StoreCard:
        return QLatin1String("storeCard");
    }
    return QLatin1String();
}

void PassPrivate::loadMessages()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    const QStringList languages = QLocale().uiLanguages(QLocale::TagSeparator::Dash);
#else
    // Qt 6.4 already separates the subtags with dashes.
    const QStringList languages = QLocale().uiLanguages();
#endif
    // 'de-DE' and 'de' both try de.lproj; only the language part names a folder.
    for (const QString &tag : languages) {
        const qsizetype dash = tag.indexOf(u'-');
        if (parseMessages((dash > 0 ? tag.left(dash) : tag) + QLatin1String(".lproj")))
            return;
    }
    parseMessages(QStringLiteral("en.lproj"));
}

bool PassPrivate::parseMessages(const QString &folderName)
{
    const ZipEntry *folder = archive->rootDirectory()->entry(folderName);
    if (!folder || !folder->isDirectory())
        return false;
    const ZipFile *file = folder->toDirectory()->file(QStringLiteral("pass.strings"));
    if (!file)
        return false;
    const std::unique_ptr<QIODevice> table = file->createDevice();
    if (!table)
        return false;
    const QByteArray bytes = table->readAll();
    if (bytes.size() < 4)
        return false;
    scanStringTable(decodeUnicodeText(bytes), messages);
    if (messages.isEmpty())
        return false;
    localizationLanguage = folderName.chopped(int(qstrlen(".lproj")));
    return true;
}

Pass::Pass(Type type, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<PassPrivate>(type))
{
}

Pass::~Pass() = default;

Pass *Pass::fromFile(const QString &fileName, QObject *parent)
{
    std::unique_ptr<QIODevice> file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly)) {
        qCWarning(Log) << "Failed to open" << fileName << ":" << file->errorString();
        return nullptr;
    }
    return fromDevice(file, parent);
}

Pass *Pass::fromData(const QByteArray &data, QObject *parent)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    std::unique_ptr<QIODevice> device = std::move(buffer);
    return fromDevice(device, parent);
}

Pass *Pass::fromDevice(std::unique_ptr<QIODevice> &device, QObject *parent)
{
    auto archive = std::make_unique<ZipArchive>(device.get());
    if (!archive->open(QIODevice::ReadOnly)) {
        qCWarning(Log) << "Failed to open ZIP file" << archive->errorString();
        return nullptr;
    }

    const ZipFile *passFile = archive->rootDirectory()->file(QStringLiteral("pass.json"));
    if (!passFile) {
        qCWarning(Log) << "Cannot find pass.json file";
        return nullptr;
    }
    QString readError;
    const std::unique_ptr<QIODevice> passDevice = passFile->createDevice(&readError);
    if (!passDevice) {
        qCWarning(Log) << "Cannot read pass.json file:" << readError;
        return nullptr;
    }
    const QByteArray passJson = passDevice->readAll();

    QJsonParseError error;
    QJsonObject passObject = QJsonDocument::fromJson(passJson, &error).object();
    if (error.error != QJsonParseError::NoError) {
        qCWarning(Log) << "Error parsing pass.json:" << error.errorString() << error.offset;
        passObject = QJsonDocument::fromJson(repairJson(passJson), &error).object();
        if (error.error != QJsonParseError::NoError) {
            qCWarning(Log) << "JSON syntax workarounds didn't help either:" << error.errorString()
                           << error.offset;
            return nullptr;
        }
    }

    if (passObject.value(QLatin1String("formatVersion")).toInt(0) > 1) {
        qCWarning(Log) << "pass.json has unsupported format version!";
        return nullptr;
    }

    const Type *style = std::find_if(std::begin(styleOrder), std::end(styleOrder), [&](Type type) {
        return passObject.contains(PassPrivate::styleKey(type));
    });
    if (style == std::end(styleOrder)) {
        qCWarning(Log) << "pkpass file has no pass data structure!";
        return nullptr;
    }

    // The enumerator Pass::BoardingPass hides the class name inside Pass.
    Pass *pass = *style == BoardingPass ? new Ostrel::BoardingPass(parent) : new Pass(*style, parent);
    pass->d->device = std::move(device);
    pass->d->archive = std::move(archive);
    pass->d->passObject = std::move(passObject);
    pass->d->loadMessages();
    return pass;
}

Pass::Type Pass::type() const
{
    return d->passType;
}

QString Pass::lookupMessage(const QString &msg) const
{
    return d->messages.value(msg, msg);
}

QString Pass::localizationLanguage() const
{
    return d->localizationLanguage;
}

} // namespace Ostrel
