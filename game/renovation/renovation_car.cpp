// The renovation car. Its model, the locked teaser and its drives come with the car itself;
// until then the starter's calls do nothing.
#include "game/renovation/renovation_car.h"

namespace junk {

void RenovationCar::MoveToDestination() {}
void RenovationCar::OpenTailgate() {}
void RenovationCar::DisableCar() {}
void RenovationCar::HidLockCar() {}
void RenovationCar::ShowLockCar() {}
void RenovationCar::UnlockCar() {}
void RenovationCar::ChangeColorToDefault() {}

}  // namespace junk
