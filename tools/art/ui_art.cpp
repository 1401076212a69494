#include "registry.hpp"
namespace tiltaro::art {
void addUiImages(Registry&) {}
}
