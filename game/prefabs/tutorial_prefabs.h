// Factories of the tutorial: its controllers, steps and tutor objects, the hand over the
// joystick, the floating hints and the pointer arrow.
#pragma once
#include "engine/core/engine.h"

namespace junk::prefabs {

/// Registers "TutorialController" (params "saveName", "activateAtStart"; its steps are its
/// "TutorialStep" children, each step's tutor objects the step's children), one prefab per tutor
/// object named as its class (params as the class's fields: "canCompleteStep", "stepState"
/// "Start"/"Complete", references such as {"obj": {"ref": "/Merchant"}}), "HandTutorial",
/// "Level_1_SecondTutorHandler", "ShowAfterTutor" and "TutorHint" (a floating hint, "text": a
/// string id, that hides when the player walks into it, "radius").
void RegisterTutorialPrefabs(Engine& e);

/// The pointer arrow over the actor; `renovation` builds the renovation stage's (green).
GameObject* MakeArrowIndicator(Engine& e, Transform* parent, bool renovation);

}  // namespace junk::prefabs
