// Internal to Ostrel, not API: the shared data of a Verification, and the check behind it.
#pragma once

#include "verification.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Ostrel {

// All files read for a check together, by their declared sizes; real packages stay far
// below it.
constexpr qint64 MaximumCheckedBytes = 256 * 1024 * 1024;
// Findings listed; the rest are counted in one more. Real packages have a handful, and a
// crafted one could otherwise list one per entry or per line of its manifest.
constexpr qsizetype MaximumFindings = 100;

class VerificationPrivate
{
public:
    Verification::Status status = Verification::Malformed;
    QString passTypeIdentifier;
    QString teamIdentifier;
    QString organizationName;
    QDateTime signingTime;
    bool chainValidNow = false;
    QStringList findings;
};

// The certificates the library trusts of its own accord, each set in PEM.
struct BuiltInCertificates
{
    QByteArray roots;
    QByteArray intermediates;
};

// Apple's roots and its Worldwide Developer Relations intermediates, from src/certificates/.
const BuiltInCertificates &appleCertificates();

// What Verification::verify() finds, with builtIn in place of Apple's certificates, so
// that tests can stand in for Apple with a root and intermediates of their own.
VerificationPrivate verifyPackage(const QByteArray &package, const VerificationOptions &options,
    const BuiltInCertificates &builtIn);

} // namespace Ostrel
