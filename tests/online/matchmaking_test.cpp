#include <gtest/gtest.h>

#include "OnlinePhones.h"

namespace tiltaro::testing {
namespace {
}  // namespace
}  // namespace tiltaro::testing
