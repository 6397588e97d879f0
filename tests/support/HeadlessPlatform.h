// A started platform on the headless devices for one test, unpaced, stopped afterwards.
#pragma once

#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "platform/PlatformControl.h"

class HeadlessPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_control::UseHeadlessDevices();
    platform_control::SetFramePacing(false);
    ASSERT_EQ(StartPlatform(), 0);
    SetDrawTarget(BackBuffer);
  }
  void TearDown() override {
    EndPlatform();
    platform_control::LimitTextureSize(0);
  }

  static platform_control::Pixels BackBufferPixels() {
    return platform_control::ReadPixels(BackBuffer);
  }
};
