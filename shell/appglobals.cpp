#include "shell/appglobals.h"

namespace tavro::shell {

AppGlobals& appGlobals() {
    static AppGlobals g;
    return g;
}

void resetAppGlobals() { appGlobals() = AppGlobals{}; }

}  // namespace tavro::shell
