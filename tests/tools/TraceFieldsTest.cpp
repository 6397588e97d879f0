// The trace shows every field of every scene: held to the list beside each scene class, and the
// list held to the class itself, so a field added without its trace line fails here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/SceneMgr.h"
#include "scenes/Fin.h"
#include "scenes/S_Game.h"
#include "scenes/S_Result.h"
#include "scenes/S_Start.h"
#include "tools/replay/Trace.h"

namespace {

// Where the scene's own data ends: a member of a class derived from it is laid out right after
// its last field, even inside the padding that sizeof would count.
template <typename Scene>
std::ptrdiff_t EndOfFields() {
  struct Probe final : Scene {
    using Scene::Scene;
    char marker = 0;
  };
  const Probe probe(nullptr);
  return reinterpret_cast<const char*>(&probe.marker) -
         reinterpret_cast<const char*>(static_cast<const Scene*>(&probe));
}

template <typename Scene, typename Field>
std::ptrdiff_t EndOf(Field Scene::*field) {
  const Scene scene(nullptr);
  return reinterpret_cast<const char*>(&(scene.*field)) + sizeof(Field) -
         reinterpret_cast<const char*>(&scene);
}

template <typename Scene>
std::vector<std::string> TraceKeys() {
  SceneMgr manager({{SceneId::Start, [](ISceneChanger* c) { return std::make_unique<Scene>(c); }}});
  const auto line = replay::TraceFrame(0, manager);
  std::vector<std::string> keys;
  for (const auto& [key, value] : line.items()) keys.push_back(key);
  return keys;
}

template <typename Scene>
std::vector<std::string> ExpectedKeys() {
  std::vector<std::string> keys = {"frame", "scene", "StoneCount", "SsrCount"};
  for (const SceneField& field : Scene::Fields) {
    if (field.traced) keys.push_back(field.name);
  }
  keys.insert(keys.end(), {"pendingScene", "heldPictures", "heldSounds"});
  return keys;
}

TEST(TraceFields, EveryListedFieldButTheHandlesIsTracedInOrder) {
  EXPECT_EQ(TraceKeys<S_Start>(), ExpectedKeys<S_Start>());
  EXPECT_EQ(TraceKeys<S_Game>(), ExpectedKeys<S_Game>());
  EXPECT_EQ(TraceKeys<S_Result>(), ExpectedKeys<S_Result>());
  EXPECT_EQ(TraceKeys<Fin>(), ExpectedKeys<Fin>());
}

// Each list's last entry is the class's last field; a field added after it, or anywhere the
// layout grows, moves the end and fails here until the list and the trace name it.
TEST(TraceFields, EachSceneListEndsWithItsLastField) {
  EXPECT_EQ(EndOfFields<S_Start>(), EndOf(&S_Start::enterHeld));
  EXPECT_STREQ(std::end(S_Start::Fields)[-1].name, "enterHeld");
  EXPECT_EQ(EndOfFields<S_Game>(), EndOf(&S_Game::mouseY));
  EXPECT_STREQ(std::end(S_Game::Fields)[-1].name, "mouseY");
  EXPECT_EQ(EndOfFields<S_Result>(), EndOf(&S_Result::music));
  EXPECT_STREQ(std::end(S_Result::Fields)[-1].name, "music");
  EXPECT_EQ(EndOfFields<Fin>(), EndOf(&Fin::noStonesPicture));
  EXPECT_STREQ(std::end(Fin::Fields)[-1].name, "noStonesPicture");
}

// The same for the dive's records, whose fields can be counted: an aggregate takes one
// initialiser per field and no more.
struct AnyValue {
  template <typename T>
  operator T() const;  // NOLINT(google-explicit-constructor): stands in for any field's value
};

template <typename Record, typename... Values>
constexpr std::size_t CountFields() {
  if constexpr (requires { Record{Values{}..., AnyValue{}}; }) {
    return CountFields<Record, Values..., AnyValue>();
  } else {
    return sizeof...(Values);
  }
}

TEST(TraceFields, EveryFieldOfTheDivesRecordsIsTraced) {
  SceneMgr manager({{SceneId::Start, [](ISceneChanger* c) { return std::make_unique<S_Game>(c); }}});
  const auto line = replay::TraceFrame(0, manager);
  EXPECT_EQ(line["diver"].size(), CountFields<Diver>());
  EXPECT_EQ(line["squid"].size(), CountFields<Enemy>());
  EXPECT_EQ(line["submarine"].size(), CountFields<Enemy>());
  EXPECT_EQ(line["orbs"][0].size(), CountFields<Pickup>());
  EXPECT_EQ(line["bubbles"][0].size(), CountFields<Pickup>());
  EXPECT_EQ(line["rocks"][0].size(), CountFields<Rock>());
  EXPECT_EQ(CountFields<Diver>(), 8u) << "the counting itself works";
}

}  // namespace
