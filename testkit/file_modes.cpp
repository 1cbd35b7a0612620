/*
 * Clears the overriding capabilities from the calling thread's effective set on construction and
 * puts the saved set back on destruction.
 */
#include "testkit/file_modes.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testkit {

namespace {

// The capabilities that let a process pass over a file's mode or owner.
constexpr uint32_t kOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER) | (1u << CAP_LINUX_IMMUTABLE);

bool readCapabilities(__user_cap_data_struct (&data)[2]) {
    // Version 3 of the interface splits the 64 capability bits over two structs, hence the array
    // of two; pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool writeCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

ModesApply::ModesApply() {
    __user_cap_data_struct data[2] = {};
    if (!readCapabilities(data) || !(data[0].effective & kOverrides)) return;
    effective_[0] = data[0].effective;
    effective_[1] = data[1].effective;
    // The permitted set is left alone, which is what lets the destructor raise these bits again.
    data[0].effective &= ~kOverrides;
    dropped_ = writeCapabilities(data);
}

ModesApply::~ModesApply() {
    if (!dropped_) return;
    __user_cap_data_struct data[2] = {};
    // Reading afresh keeps the current permitted and inheritable sets, so only the effective one
    // is replaced.
    if (!readCapabilities(data)) return;
    data[0].effective = effective_[0];
    data[1].effective = effective_[1];
    writeCapabilities(data);
}

}  // namespace testkit
