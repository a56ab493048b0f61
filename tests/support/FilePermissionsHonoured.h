#pragma once

#include <linux/capability.h>

// While it lives, the calling thread obeys file permissions even as root: it drops
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from its effective set and takes them back at
// the end. A test of an unreadable or unwritable file then means the same under root (as
// CI runs) as for a user. Capabilities belong to a thread, so only what the calling thread
// does is affected.
class FilePermissionsHonoured {
public:
    FilePermissionsHonoured();
    ~FilePermissionsHonoured();
    FilePermissionsHonoured(const FilePermissionsHonoured&) = delete;
    FilePermissionsHonoured& operator=(const FilePermissionsHonoured&) = delete;

    // False when the thread still had the capabilities after the drop.
    bool honoured() const { return m_honoured; }

private:
    __user_cap_data_struct m_saved[_LINUX_CAPABILITY_U32S_3] = {};
    bool m_restore = false;
    bool m_honoured = false;
};
