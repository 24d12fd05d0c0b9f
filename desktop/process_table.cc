/*
 * Gives the process information keys their text, defined once so that writers and readers of the
 * dictionary share it.
 */
#include "desktop/process_table.h"

namespace desktop {

const char kProcessIdKey[] = "PID";
const char kProcessParentIdKey[] = "ParentPID";
const char kProcessCommandNameKey[] = "CommandName";
const char kProcessUserIdKey[] = "EffectiveUID";
const char kProcessExecutableKey[] = "Executable";
const char kProcessBundleNameKey[] = "BundleName";

}  // namespace desktop
