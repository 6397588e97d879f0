#include "scene/BaseScene.h"

#include "platform/Platform.h"

void BaseScene::Finalize() { ReleaseGraphic(basePicture, 0); }

void BaseScene::Draw() { DrawGraphic(0, 0, basePicture, Opaque); }
