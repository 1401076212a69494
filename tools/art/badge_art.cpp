#include "registry.hpp"
namespace tiltaro::art {
void addBadgeImages(Registry&) {}
}
