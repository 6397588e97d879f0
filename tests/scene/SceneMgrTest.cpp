// The manager's order of work, watched through scenes that write what happens to them in a log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/SceneMgr.h"

namespace {

// Lives outside the scenes so that entries written by a destructor can still be read after the
// scene is gone.
std::vector<std::string> events;

class LoggingScene : public BaseScene {
 public:
  // The parameter hides the member, hence this->name in the body. The number counts instances of
  // both kinds together: the first title is "title1" and a dive made after it "dive2", so a name
  // also tells the order of creation.
  LoggingScene(ISceneChanger* changer, std::string name) : BaseScene(changer), name(name + std::to_string(++instances)) {
    events.push_back("create " + this->name);
  }
  ~LoggingScene() override { events.push_back("destroy " + name); }
  void Initialize() override {
    events.push_back("initialize " + name);
    for (SceneId request : initializeRequests) changer->ChangeScene(request);
    // Emptied once passed on, so a request is made by one Initialize only and a scene created
    // later does not repeat it.
    initializeRequests.clear();
  }
  void Finalize() override { events.push_back("finalize " + name); }
  void Update() override {
    events.push_back("update " + name);
    for (SceneId request : requests) changer->ChangeScene(request);
    requests.clear();
  }
  void Draw() override { events.push_back("draw " + name); }

  static inline int instances = 0;
  // Static because a test must set requests for a scene the manager has not created yet.
  static inline std::vector<SceneId> requests;            // what the next Update asks for
  static inline std::vector<SceneId> initializeRequests;  // what the next Initialize asks for
  std::string name;
};

// Holds no entry for SceneId::Fin, which the case of an id without a scene relies on.
SceneMgr::SceneCatalogue Catalogue() {
  return {{SceneId::Start, [](ISceneChanger* c) { return std::make_unique<LoggingScene>(c, "title"); }},
          {SceneId::Game, [](ISceneChanger* c) { return std::make_unique<LoggingScene>(c, "dive"); }}};
}

class SceneMgrTest : public ::testing::Test {
 protected:
  // Resets everything the scenes share, as statics outlive a test; the expected names count from
  // 1.
  void SetUp() override {
    events.clear();
    LoggingScene::instances = 0;
    LoggingScene::requests.clear();
    LoggingScene::initializeRequests.clear();
  }
  void Frame(SceneMgr& manager) {
    manager.Update();
    manager.Draw();
  }
};

TEST_F(SceneMgrTest, ConstructorMakesTheTitleWithoutInitializingIt) {
  SceneMgr manager(Catalogue());
  EXPECT_EQ(events, (std::vector<std::string>{"create title1"}));
  manager.Initialize();
  EXPECT_EQ(events.back(), "initialize title1");
  EXPECT_EQ(manager.PendingScene(), SceneId::None);
}

TEST_F(SceneMgrTest, ChangeHappensAtTheStartOfTheNextFrame) {
  SceneMgr manager(Catalogue());
  manager.Initialize();
  // Drops the create and initialize entries, leaving just what the two frames write.
  events.clear();
  LoggingScene::requests = {SceneId::Game};
  Frame(manager);
  EXPECT_EQ(events, (std::vector<std::string>{"update title1", "draw title1"}))
      << "the asking scene is drawn once more";
  EXPECT_EQ(manager.PendingScene(), SceneId::Game);
  events.clear();
  Frame(manager);
  // The old scene is finalized and destroyed before the new one is created, so the two never exist
  // together, and the new one is updated and drawn in that same frame.
  EXPECT_EQ(events, (std::vector<std::string>{"finalize title1", "destroy title1", "create dive2",
                                              "initialize dive2", "update dive2", "draw dive2"}));
  EXPECT_EQ(manager.PendingScene(), SceneId::None);
}

struct RequestCase {
  const char* name;
  std::vector<SceneId> requests;
  std::string sceneAfter;
};

TEST_F(SceneMgrTest, RequestsWithinOneFrame) {
  const RequestCase cases[] = {
      {"the later of two wins", {SceneId::Game, SceneId::Start}, "title2"},
      {"None withdraws a request", {SceneId::Game, SceneId::None}, "title1"},
      {"the current class gives a fresh instance", {SceneId::Start}, "title2"},
      {"an id with no scene is dropped", {SceneId::Fin}, "title1"},
  };
  for (const RequestCase& c : cases) {
    // Called by hand for each case, since the fixture runs it once per test; without it the second
    // case would begin at a higher number than "title1".
    SetUp();
    SceneMgr manager(Catalogue());
    manager.Initialize();
    LoggingScene::requests = c.requests;
    Frame(manager);
    // The first frame makes the requests and the second carries out what is left of them.
    Frame(manager);
    // The cast holds because the catalogue creates nothing but LoggingScene.
    EXPECT_EQ(static_cast<const LoggingScene&>(manager.CurrentScene()).name, c.sceneAfter) << c.name;
    if (c.sceneAfter == "title2") {
      EXPECT_NE(std::find(events.begin(), events.end(), "initialize title2"), events.end()) << c.name;
    }
    EXPECT_EQ(manager.PendingScene(), SceneId::None) << c.name;
  }
}

TEST_F(SceneMgrTest, RequestDuringInitializeWaitsForTheNextFrame) {
  SceneMgr manager(Catalogue());
  manager.Initialize();
  LoggingScene::requests = {SceneId::Game};
  Frame(manager);
  // Set after title1 has been initialized, so the Initialize that takes it is dive2's, in the next
  // frame.
  LoggingScene::initializeRequests = {SceneId::Start};
  Frame(manager);
  EXPECT_EQ(static_cast<const LoggingScene&>(manager.CurrentScene()).name, "dive2");
  EXPECT_EQ(manager.PendingScene(), SceneId::Start) << "the request made in Initialize is kept";
  Frame(manager);
  EXPECT_EQ(static_cast<const LoggingScene&>(manager.CurrentScene()).name, "title3");
}

}  // namespace
