#include "platform/Version.h"

#include "platform/BuildVersion.h"

std::string VersionText() {
  return std::string("Quorvane 2.0.4 Debug\n") + "build:" + QV_GIT_HASH_SHORT + " " + QV_BUILD_DATE + " " +
         QV_BUILD_TIME + " " + QV_BUILD_TZ + "\n" + "branch:" + QV_GIT_BRANCH + " Debug\n" +
         "full hash:" + QV_GIT_HASH + "\n";
}
