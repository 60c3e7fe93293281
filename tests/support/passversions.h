// Test helper: two versions of one pass, as the update tests' web services hand them out:
// from the old to the new one the gate changes, the seat stays, boarding is added and the
// lounge removed.
#pragma once

#include "testpki.h"

#include <QByteArray>

namespace PassVersions {

extern const QByteArray token;
// The Last-Modified time of the new version.
extern const QByteArray lastModified;
// The secondary fields of the event ticket, as JSON arrays.
extern const QByteArray oldFields;
extern const QByteArray newFields;
// Where the pass is asked for under a web service URL ending in "/api/".
extern const QByteArray passPath;

struct PassContent
{
    QByteArray webServiceUrl; // none when empty
    QByteArray fields = oldFields;
    QByteArray serialNumber = "1";
    QByteArray passTypeIdentifier = TestPki::passTypeIdentifier;
    QByteArray teamIdentifier = TestPki::teamIdentifier;
    QByteArray authenticationToken = token; // none when empty
};

QByteArray passJson(const PassContent &content);

} // namespace PassVersions
