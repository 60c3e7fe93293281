#include "harness.h"

#include "packages.h"
#include "passwalker.h"
#include "zipwriter.h"

#include <pass.h>

#include <QtGlobal>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// Almost every mutated input makes loading warn; printing each warning would slow
// the fuzzer down several times over, while building the messages stays covered.
void discardMessage(QtMsgType, const QMessageLogContext &, const QString &)
{ }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(discardMessage);
    Harness::prepare();
    return 0;
}

// The harnesses that prepare something define their own.
__attribute__((weak)) void Harness::prepare()
{ }

namespace Harness {

void loadWithMember(const QByteArray &name, const uint8_t *data, size_t size)
{
    // Only the English table, so that it is read whatever the UI languages are, and two
    // icons, which take every path of the picture lookup; more would only slow each run.
    static const QByteArray kept[]
        = {"pass.json", "en.lproj/pass.strings", "icon.png", "icon@2x.png"};
    static const auto members = [] {
        auto all = Packages::richMembers("generic");
        all.removeIf([](const QPair<QByteArray, QByteArray> &member) {
            return std::find(std::begin(kept), std::end(kept), member.first) == std::end(kept);
        });
        return all;
    }();
    ZipWriter writer;
    for (const auto &[memberName, content] : members) {
        writer.add(memberName,
            memberName == name ? QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))
                               : content,
            ZipWriter::Stored);
    }
    const std::unique_ptr<Ostrel::Pass> pass(Ostrel::Pass::fromData(writer.bytes()));
    if (pass)
        PassWalker::walk(*pass);
}

} // namespace Harness
