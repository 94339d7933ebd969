#include "TestHome.h"

#include "NSUserDefaults.h"
#include "PlatformHome.h"

#include <QList>

namespace {

// The live test homes, newest last: the newest is the one in force, also when
// a test replaces one home by another (the new one is made before the old goes).
QList<const TestHome *> &liveHomes()
{
    static QList<const TestHome *> homes;
    return homes;
}

} // namespace

TestHome::TestHome()
{
    liveHomes().append(this);
    PlatformHome::setPath(m_dir.path());
    NSUserDefaults::resetStandardUserDefaults();
}

TestHome::~TestHome()
{
    liveHomes().removeOne(this);
    PlatformHome::setPath(liveHomes().isEmpty() ? QString() : liveHomes().constLast()->path());
    NSUserDefaults::resetStandardUserDefaults();
}
