// The helper's list of render delegates: the one place that knows every
// subsystem with a delegate, above both the renderer application (app/) and
// the subsystems that implement its Delegate interface (bridge/).
#include "app/client_app_renderer.h"
#include "app/client_renderer.h"
#include "bridge/custom_delegates.h"

namespace client {

// static
void ClientAppRenderer::CreateDelegates(DelegateSet& delegates) {
  renderer::CreateDelegates(delegates);
  custom_delegates::CreateRenderDelegates(delegates);
}

}  // namespace client
