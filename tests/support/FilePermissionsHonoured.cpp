#include "FilePermissionsHonoured.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr unsigned overrides = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);

// glibc has no wrapper for these, and libcap is not worth a dependency for two calls.
bool capabilities(__user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

FilePermissionsHonoured::FilePermissionsHonoured() {
    if (!capabilities(m_saved))
        return;
    if ((m_saved[0].effective & overrides) == 0) {
        m_honoured = true;
        return;
    }
    __user_cap_data_struct lowered[_LINUX_CAPABILITY_U32S_3];
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i)
        lowered[i] = m_saved[i];
    lowered[0].effective &= ~overrides;
    m_restore = setCapabilities(lowered);
    m_honoured = m_restore;
}

FilePermissionsHonoured::~FilePermissionsHonoured() {
    // Still in the permitted set, so raising them again is allowed.
    if (m_restore)
        setCapabilities(m_saved);
}
