#include "platform/GenericLock.h"
#include "platform/win32/WinApi.h"

namespace qvex::templates::platform {

namespace {
CRITICAL_SECTION* sectionOf(void* section) {
    return static_cast<CRITICAL_SECTION*>(section);
}
}  // namespace

CriticalSection::CriticalSection() : section_(new CRITICAL_SECTION) {
    InitializeCriticalSection(sectionOf(section_));
}

CriticalSection::~CriticalSection() noexcept(false) {
    // A section still held is left alone, as a thread may wait on it.
    checkNotHeldOnDestroy();
    DeleteCriticalSection(sectionOf(section_));
    delete sectionOf(section_);
}

void CriticalSection::lock() {
    EnterCriticalSection(sectionOf(section_));
}

bool CriticalSection::tryLock() {
    return TryEnterCriticalSection(sectionOf(section_)) != 0;
}

void CriticalSection::unlock() {
    LeaveCriticalSection(sectionOf(section_));
}

}  // namespace qvex::templates::platform
