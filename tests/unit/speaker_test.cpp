// Speaking prompts and literal texts: the synchronous counter and the wrapper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "voice/prompt_catalogue.h"
#include "voice/speaker.h"

namespace tavrin {
namespace {

struct RecordingEngine : SpeechEngine {
  struct Call {
    std::string text;
    int flags;
  };
  std::vector<Call> calls;
  int priority = 0;
  void setRate(int) override {}
  void setVolume(int) override {}
  int voiceCount() const override { return 1; }
  std::string voiceDescription(int) const override { return "v"; }
  void setVoice(int) override {}
  void setPriority(int p) override { priority = p; }
  void speak(std::string_view text, int flags, std::string_view) override {
    calls.push_back({std::string(text), flags});
  }
  void cut() override {}
  int runningState() const override { return kRunningStateDone; }
};

struct SpeakerTest : ::testing::Test {
  SpeakerTest() { catalogue.load("f1.wav\tF1, press this key again for help\r\nnull.wav\t\r\n"); }
  PromptCatalogue catalogue;
  RecordingEngine engine;
  int sync = 0;
  Speaker speaker{&engine, catalogue, sync};
};

TEST_F(SpeakerTest, KeysAreFoundInAnyCaseAndWrapped) {
  speaker.sayPrompt("F1");
  ASSERT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(engine.calls[0].text, "<XML>F1, press this key again for help</XML>");
  EXPECT_EQ(engine.calls[0].flags, kSpeakAsync);
  EXPECT_EQ(engine.priority, 2);
}

TEST_F(SpeakerTest, MissingOrEmptyKeysAreSilentAndKeepTheCounter) {
  sync = 1;
  speaker.sayPrompt("nosuch");
  speaker.sayPrompt("null");
  speaker.sayPrompt("");
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_EQ(sync, 1);
  speaker.sayPrompt("f1");  // the next prompt that exists is the synchronous one
  ASSERT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(engine.calls[0].flags, kSpeakSync);
  EXPECT_EQ(sync, 0);
}

TEST_F(SpeakerTest, OneSynchronousPromptThenAsynchronous) {
  sync = 1;
  speaker.sayPrompt("f1");
  speaker.sayText("Settings");
  ASSERT_EQ(engine.calls.size(), 2u);
  EXPECT_EQ(engine.calls[0].flags, kSpeakSync);
  EXPECT_EQ(engine.calls[1].flags, kSpeakAsync);
  EXPECT_EQ(engine.calls[1].text, "<XML>Settings</XML>");
}

TEST_F(SpeakerTest, LiteralTextIsSpokenEvenWhenEmpty) {
  speaker.sayText("");
  ASSERT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(engine.calls[0].text, "<XML></XML>");
}

// Speech is an answer unless said while an Unasked mark lives; a key's name always answers.
TEST_F(SpeakerTest, UnaskedMarkTravelsWithWhatIsSaidWhileItLives) {
  sync = 1;
  {
    const Speaker::Unasked hint(speaker);
    speaker.sayPrompt("f1");
    {
      const Speaker::Unasked nested(speaker);
      speaker.sayText("again");
    }
    speaker.sayText("still unasked");
    speaker.sayKeyName("f1");
  }
  speaker.sayText("answer");
  ASSERT_EQ(engine.calls.size(), 5u);
  EXPECT_EQ(engine.calls[0].flags, kSpeakSync | kSpeakUnasked);
  EXPECT_EQ(engine.calls[1].flags, kSpeakAsync | kSpeakUnasked);
  EXPECT_EQ(engine.calls[2].flags, kSpeakAsync | kSpeakUnasked);
  EXPECT_EQ(engine.calls[3].flags, kSpeakAsync | kSpeakKeyName);
  EXPECT_EQ(engine.calls[4].flags, kSpeakAsync);
}

TEST_F(SpeakerTest, NoEngineStillCountsTheSynchronousRequestDown) {
  Speaker silent(nullptr, catalogue, sync);
  sync = 2;
  silent.sayPrompt("f1");
  silent.sayText("x");
  EXPECT_EQ(sync, 0);
}

}  // namespace
}  // namespace tavrin
