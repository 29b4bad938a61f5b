// The country lookup against a real HTTP server on the loopback address.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/CLocalization.h"
#include "data_fixture.h"
#include "host/log.h"
#include "support/loopback_http.h"

namespace {

constexpr const char* kTable = R"(<localization>
  <languages>
    <language code="en_UK" name="English"/>
    <language code="de_DE" name="German"/>
  </languages>
  <strings/>
</localization>)";

class GeoLocationTest : public DataTest {
 protected:
  void SetUp() override {
    writeContent("localization/geo.xml", kTable);
    recorder = &world.createObject("Recorder").addComponent<CMessageRecorder>();
  }

  // Builds a new localization for each call and drives it until its lookup ends. The address and
  // the timeout are set before the first frame. All calls in one test share the recorder, so its
  // messages add up.
  CLocalization& lookUp(const std::string& _address, float _timeout = 5.0f) {
    CLocalization& loc = world.createObject("Localization").addComponent<CLocalization>();
    loc.m_LocalizationData = "localization/geo.xml";
    loc.m_GEOLocationAddress = _address;
    loc.m_GEOLocationTimeout = _timeout;
    loc.m_OnGEOLocationReceivedMessages.push_back(RecordMessage(*recorder, "geo"));
    // The first frame loads the table and chooses the stored language; the
    // lookup's answer is read from the next frame on. No language is chosen
    // then, so the country decides.
    step();
    loc.m_ForcedLanguage = host::kNoDeviceLanguage;
    loc.m_ForcedLanguageString = loc.m_SystemUnknown;
    // The answer comes from another thread: frames on the test clock, each
    // after a short real pause, until the lookup ends (bounded).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (!loc.GEOLocationFinished() && std::chrono::steady_clock::now() < deadline);
    // The loop also ends at its ten-second deadline; this check tells a finished lookup from one
    // that ran out of time.
    EXPECT_TRUE(loc.GEOLocationFinished());
    EXPECT_TRUE(loc.DataLoaded());
    return loc;
  }

  host::test::LoopbackHttpServer server;
  CMessageRecorder* recorder = nullptr;
};

TEST_F(GeoLocationTest, AGoodAnswerSetsTheCodeAndSendsTheMessagesOnce) {
  // The answer splits at its commas into six fields. The third, DE, is the country and selects
  // de_DE from the table.
  server.answer("/csv", 200, "success,Germany,DE,BE,Berlin,10115\n");
  CLocalization& loc = lookUp(server.url("/csv"));
  EXPECT_EQ(loc.m_GeoData.size(), 6u);
  EXPECT_EQ(loc.m_GEOLocationISOCode, "de_DE");
  EXPECT_EQ(recorder->m_Received, std::vector<std::string>{"geo"});
  // Ten more frames give a second request or a second message the chance to show.
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(server.requestCount("/csv"), 1) << "one lookup per start";
  EXPECT_EQ(recorder->m_Received.size(), 1u);
}

TEST_F(GeoLocationTest, BadAnswersSetNoCodeAndSendNothing) {
  server.answer("/short", 200, "success,Germany");
  server.answer("/header", 200, "status,country,countryCode\nsuccess,Germany,DE\n");
  server.answer("/missing", 404, "success,Germany,DE");
  server.answer("/empty", 200, "");
  // Each path fails in its own way: /short has no third field, the third field of /header is no
  // two-letter code, /missing has a good body under status 404, and /empty has no body.
  for (const char* path : {"/short", "/header", "/missing", "/empty"}) {
    SCOPED_TRACE(path);
    CLocalization& loc = lookUp(server.url(path));
    EXPECT_EQ(loc.m_GEOLocationISOCode, "");
    EXPECT_TRUE(recorder->m_Received.empty());
    EXPECT_EQ(server.requestCount(path), 1);
    world.destroy(loc.object());
    world.runFrame(0.0f);
  }
}

TEST_F(GeoLocationTest, NoAnswerSetsNoCodeAndSendsNothing) {
  server.neverAnswer("/hang");
  // The short timeout ends the lookup well before the loop's deadline. The count of one shows that
  // the request did reach the server.
  CLocalization& hung = lookUp(server.url("/hang"), 0.3f);
  EXPECT_EQ(server.requestCount("/hang"), 1);
  EXPECT_EQ(hung.m_GEOLocationISOCode, "");
  world.destroy(hung.object());
  world.runFrame(0.0f);

  // Nothing listens on this port, so here the connection itself fails instead of the answer.
  CLocalization& refused = lookUp(host::test::loopbackUrl(host::test::closedLoopbackPort(), "/csv"));
  EXPECT_EQ(refused.m_GEOLocationISOCode, "");
  EXPECT_TRUE(recorder->m_Received.empty());
}

TEST_F(GeoLocationTest, WithoutAnAddressNoRequestIsMade) {
  server.answer("/csv", 200, "success,Germany,DE");
  CLocalization& loc = lookUp("");
  for (int i = 0; i < 10; ++i) step();
  // The server has a good answer ready, so a count of zero means nothing was asked. lookUp has
  // already checked that a lookup without an address counts as finished.
  EXPECT_EQ(server.requestCount("/csv"), 0);
  EXPECT_TRUE(loc.m_GeoData.empty());
  EXPECT_TRUE(recorder->m_Received.empty());
}

}  // namespace
