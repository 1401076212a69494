/*
 * Runs the shared room scenarios against an in-process loopback backend, which the factory creates
 * anew on each call.
 */
#include "RoomScenarios.h"

namespace tiltaro::testing {
namespace {

INSTANTIATE_TEST_SUITE_P(InProcess, RoomScenarios,
                         ::testing::Values(BackendParam{
                             "Loopback", [] { return std::make_unique<LoopbackBackend>(); }}),
                         backendName);

}  // namespace
}  // namespace tiltaro::testing
