// The 33 members of the platform-information object, in the order a consumer
// iterating it sees them (ascending byte order of the keys). Shared by the
// tests of the object, of its marshalling into V8 and of the page's view.
#ifndef QOR_TESTS_SUPPORT_PLATFORM_INFO_KEYS_H_
#define QOR_TESTS_SUPPORT_PLATFORM_INFO_KEYS_H_

namespace qor_test {

inline constexpr const char* kPlatformInfoKeys[] = {
    "LCS_url",
    "RAM",
    "autoUpdate",
    "clientCommitHash",
    "clientLibCommitHash",
    "client_version",
    "commonCommitHash",
    "contentCache",
    "contentCacheEnable",
    "deviceId",
    "districtId",
    "districtName",
    "httpsProxy",
    "installPath",
    "internalIp",
    "ipAddress",
    "lcsUrl",
    "loadSimulationEnable",
    "machine",
    "machineName",
    "minorVersion",
    "orgUnitId",
    "orgUnitName",
    "os_description",
    "os_version",
    "sbOSArchName",
    "sb_os",
    "schoolId",
    "schoolName",
    "startupUrl",
    "sysname",
    "updateUrl",
    "username",
};

}  // namespace qor_test

#endif  // QOR_TESTS_SUPPORT_PLATFORM_INFO_KEYS_H_
