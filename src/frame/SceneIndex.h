/*
 * Names for fourteen consecutive scene positions, 0 to 13; inserting one shifts those after it.
 */
#pragma once

// Index into onGlobalsLoaded::scenesIndexes.
enum class SceneIndex {
    Scene0 = 0,
    Scene1,
    Scene2,
    Scene3,
    Scene4,
    Scene5,
    Scene6,
    Scene7,
    Scene8,
    Scene9,
    Scene10,
    Scene11,
    Scene12,
    Scene13,
};
