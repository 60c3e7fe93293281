// Internal to Ostrel, not API: the data that copies of a Link share.
#pragma once

#include <QString>
#include <QUrl>

namespace Ostrel {

class LinkPrivate
{
public:
    QString key;
    QUrl url;
};

} // namespace Ostrel
