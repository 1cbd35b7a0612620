// The music player: the ring refilled on the window's timer, the cross-fade between tracks,
// looping and playing once, and the requests it refuses.
#include "sound_fixture.h"

namespace soundtest {
namespace {

constexpr int kRate = 44100;
// One tick's worth of sound: 44100 / 10 = 4410 frames, the same 100 ms by which tick moves the
// clock.
constexpr int kTickFrames = kRate / 10;
constexpr uintptr_t kTimerId = 1;

// The window's own procedure. Its answer of 77 to one private message shows whether messages still
// reach it while players have taken the window over.
intptr_t mainProc(plat::WindowId w, uint32_t m, uintptr_t wp, intptr_t lp) {
    if (m == plat::kMsgUser + 7) return 77;
    return plat::defaultWindowProc(w, m, wp, lp);
}

// Runs the global player on a window with time held still: the device mixes and the timer fires
// only when a test asks for it, so a test can name the exact frame where something happens. Fields
// of s_music are set and read directly.
class MusicTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        plat::WindowDesc desc;
        desc.title = "music";
        desc.clientWidth = 64;
        desc.clientHeight = 64;
        desc.proc = mainProc;
        window_ = plat::createWindow(desc);
        ASSERT_NE(window_, 0u);
        // As the client sets the player up.
        ASSERT_EQ(s_music.Init(window_, &s_sound, kRate, kRate / 2, 8800, kTimerId), 0);
        s_music.m_crossFade = 1;
        s_music.m_fadeStep = 200;
        s_music.m_loopMode = 1;
    }

    // 100 ms: the device plays a tenth of a second, then the window's timer fires.
    std::vector<int16_t> tick() {
        // The sound is mixed before the clock moves, so the refill sees a tenth of a second
        // already played. The queue is then emptied, which runs the refill and any fade step
        // before tick returns.
        auto out = mix(kTickFrames);
        plat::advanceManualClock(100000);
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
        return out;
    }
    std::vector<int16_t> ticks(int n) {
        std::vector<int16_t> all;
        for (int i = 0; i < n; ++i) {
            auto out = tick();
            all.insert(all.end(), out.begin(), out.end());
        }
        return all;
    }
    // The level of the player's voice, from -10000 to 0; the player's volume v shows up here as v
    // - 10000. The start value 1 is no valid level, so a read that left it unset would stand out.
    int attenuation() {
        int32_t a = 1;
        plat::voiceVolume(s_music.m_buffer, a);
        return a;
    }

    plat::WindowId window_ = 0;
};

TEST_F(MusicTest, ALongOggTrackStreamsWithoutGapOrRepeatAndLoopsToItsStart) {
    const auto source = testkit::sineSamples(60 * kRate, 2, kRate, 220.5, 8000);
    const std::string path = put("data/bgm/long.ogg", testkit::encodeOggVorbis(source, 2, kRate, 0.1f));
    // Vorbis is lossy, so the output is held against the file as decoded here, not against the
    // samples that went into the encoder.
    const auto decoded = testkit::decodeOggVorbisFile(dir_.file(path));
    const size_t frames = decoded.size() / 2;
    ASSERT_GE(frames, size_t(60 * kRate));

    ASSERT_EQ(s_music.Play(path.c_str(), 1), 1);
    EXPECT_EQ(s_music.SetVolume(10000, 1), 0);
    std::vector<int16_t> out;
    // Runs one second beyond the track's end so that the seam and the first second of the next
    // round are in the output.
    while (out.size() / 2 < frames + kRate) {
        auto block = tick();
        out.insert(out.end(), block.begin(), block.end());
    }
    size_t firstWrong = frames;
    for (size_t i = 0; i < frames * 2; ++i)
        if (out[i] != decoded[i]) {
            firstWrong = i / 2;
            break;
        }
    EXPECT_EQ(firstWrong, frames) << "the output leaves the track at frame " << firstWrong;
    // The loop starts again at the first frame, straight after the last.
    EXPECT_TRUE(std::equal(out.begin() + frames * 2, out.begin() + (frames + kRate) * 2, decoded.begin()));
    EXPECT_EQ(s_music.m_state, kMusicPlaying);
}

TEST_F(MusicTest, ATrackShorterThanTheRingLoopsFromItsStart) {
    // 22050 + 123 = 22173 frames is no multiple of the 4410 in a tick, so the seam falls inside a
    // tick and 123 frames further along it each round.
    const auto tone = testkit::sineSamples(kRate / 2 + 123, 1, kRate, 441, 10000);
    const std::string path = put("data/bgm/short.wav", testkit::pcm16Wav(tone, 1, kRate));
    ASSERT_EQ(s_music.Play(path.c_str(), -1), 1);
    const auto out = ticks(40);
    const auto stereo = asStereo(tone, 1);
    size_t wrong = 0;
    for (size_t i = 0; i < out.size(); ++i) wrong += out[i] != stereo[i % stereo.size()];
    EXPECT_EQ(wrong, 0u);
}

TEST_F(MusicTest, TheLoopRecordSaysWhereTheTrackEndsAndTheKindWhetherTheNextOneFollows) {
    // 441 Hz repeats every 100 frames. The end at frame 88200 falls on a whole period, frame 22050
    // half a period in and 11025 a quarter in, so carrying on straight ahead or at the other
    // record's frame would not match by chance.
    const auto tone = testkit::sineSamples(3 * kRate, 1, kRate, 441, 10000);
    const std::string path = put("data/bgm/loops.wav", testkit::pcm16Wav(tone, 1, kRate));
    const auto stereo = asStereo(tone, 1);
    // After two seconds: a loop of kind 1 goes on at the next record's start, kind 0 at its
    // own restart frame.
    struct Case {
        uint32_t kind;
        size_t goesOnAt;
    } cases[] = {{1, kRate / 2}, {0, kRate / 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        MusicLoop next;
        next.kind = 1;
        next.startFrame = kRate / 2;
        next.endFrame = 3 * kRate;
        MusicLoop first;
        first.kind = 1;
        first.restartFrame = kRate / 4;
        first.endFrame = 2 * kRate;
        ASSERT_EQ(s_music.Play(path.c_str(), 1), 1);
        s_music.SetLoopRecord(first);
        // SetLoopKind overrides the kind 1 in the record just set, so both cases can share the
        // same two records.
        s_music.SetLoopKind(c.kind);
        s_music.SetNextLoopRecord(&next);
        const auto out = ticks(30);
        // The offsets count interleaved samples: 4 * kRate is two seconds of stereo, and a restart
        // frame is doubled to index it.
        EXPECT_TRUE(std::equal(stereo.begin(), stereo.begin() + 4 * kRate, out.begin()));
        EXPECT_TRUE(std::equal(out.begin() + 4 * kRate, out.begin() + 6 * kRate, stereo.begin() + 2 * c.goesOnAt));
        // The player has to be closed between the cases: with the track still playing, the next
        // Play of the same path would not start it again.
        EXPECT_EQ(s_music.Close(), 0);
    }
}

TEST_F(MusicTest, LoopModeZeroPlaysOnceAndStops) {
    // Shorter and longer than the ring: after the last frame only silence, never an
    // earlier round of the ring.
    for (int frames : {kRate / 2, kRate * 3 / 2 + 77}) {
        SCOPED_TRACE(frames);
        const auto tone = testkit::sineSamples(frames, 1, kRate, 441, 10000);
        const std::string path = put("data/bgm/once" + std::to_string(frames) + ".wav", testkit::pcm16Wav(tone, 1, kRate));
        ASSERT_EQ(s_music.Play(path.c_str(), 0), 1);
        // Rounds up: 22050 frames fill exactly 5 ticks, 66227 need 16.
        const int ticksToEnd = (frames + kTickFrames - 1) / kTickFrames;
        auto out = ticks(ticksToEnd - 1);
        EXPECT_EQ(s_music.m_state, kMusicDraining);  // the whole track is in the ring
        // The first of these four ticks plays the track's last frames; the others must be silent
        // and let the player stop.
        const auto rest = ticks(4);
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_EQ(s_music.m_state, kMusicStopped);
        const auto stereo = asStereo(tone, 1);
        EXPECT_TRUE(std::equal(stereo.begin(), stereo.end(), out.begin()));
        EXPECT_TRUE(std::all_of(out.begin() + stereo.size(), out.end(), [](int16_t s) { return s == 0; }));
    }
    // A stopped player starts the next track at once.
    EXPECT_EQ(s_music.Play("data/bgm/once22050.wav", 1), 1);
    EXPECT_EQ(s_music.m_state, kMusicPlaying);
}

TEST_F(MusicTest, AnOggTrackCutShortPlaysWhatIsLeftAndLoops) {
    auto bytes = testkit::encodeOggVorbis(testkit::sineSamples(10 * kRate, 2, kRate, 330, 9000), 2, kRate);
    // Keeps the first 60 percent of the file, so the stream stops without its proper end; whatever
    // still decodes is the track.
    bytes.resize(bytes.size() * 6 / 10);
    const std::string path = put("data/bgm/cut.ogg", bytes);
    const auto decoded = testkit::decodeOggVorbisFile(dir_.file(path));
    ASSERT_GT(decoded.size(), size_t(kRate));
    ASSERT_EQ(s_music.Play(path.c_str(), 1), 1);
    // Twice the whole ticks in one round plus 5 runs past two seams whatever the length.
    const auto out = ticks(int(decoded.size() / 2 / kTickFrames) * 2 + 5);
    size_t wrong = 0;
    for (size_t i = 0; i < out.size(); ++i) wrong += out[i] != decoded[i % decoded.size()];
    EXPECT_EQ(wrong, 0u);
}

TEST_F(MusicTest, ANewTrackCrossFadesAndEndsOnTheRememberedVolume) {
    // Three pitches that are whole multiples of 441 Hz, so that gainOf gives almost nothing for a
    // wrong track.
    const auto a = testkit::sineSamples(3 * kRate, 1, kRate, 441, 10000);
    const auto b = testkit::sineSamples(3 * kRate, 1, kRate, 882, 10000);
    const auto c = testkit::sineSamples(3 * kRate, 1, kRate, 1323, 10000);
    const std::string pa = put("data/bgm/a.wav", testkit::pcm16Wav(a, 1, kRate));
    const std::string pb = put("data/bgm/b.wav", testkit::pcm16Wav(b, 1, kRate));
    const std::string pc = put("data/bgm/c.wav", testkit::pcm16Wav(c, 1, kRate));

    ASSERT_EQ(s_music.Play(pa.c_str(), -1), 1);
    ASSERT_EQ(s_music.SetVolume(9400, 1), 0);
    tick();
    const plat::SoundVoice first = s_music.m_buffer;
    EXPECT_EQ(attenuation(), -600);

    // Queued behind a fade; the playing track is not touched yet.
    EXPECT_EQ(s_music.Play(pb.c_str(), -1), 1);
    EXPECT_EQ(s_music.m_buffer, first);
    EXPECT_STREQ(s_music.m_currentPath, pa.c_str());
    EXPECT_EQ(s_music.Play("data/bgm/missing.ogg", -1), 0);
    EXPECT_STREQ(s_music.m_queuedPath, pb.c_str());

    // From 9400 down by 200 a tick: the switch comes when the level reaches 5000.
    int switchTick = 0;
    // Tick 21 leaves 9400 - 4200 = 5200, still above the floor; tick 22 reaches 5000 and swaps the
    // voice, which ends the loop.
    for (int k = 1; k <= 30 && !switchTick; ++k) {
        tick();
        if (s_music.m_buffer != first)
            switchTick = k;
        else
            EXPECT_EQ(attenuation(), 9400 - 200 * k - 10000) << k;
    }
    EXPECT_EQ(switchTick, 22);
    EXPECT_STREQ(s_music.m_currentPath, pb.c_str());
    EXPECT_EQ(s_music.m_queuedPath[0], '\0');
    EXPECT_EQ(s_music.m_fading, 0);
    EXPECT_FALSE(plat::isVoice(first));
    // The new track from its start, at the remembered volume: half the amplitude.
    EXPECT_EQ(attenuation(), -600);
    const auto out = tick();
    // -600 is in hundredths of a decibel: 10^(-6/20) is about 0.501. Since gainOf lines both up
    // from frame 0, the match also shows that the new track began at its first frame.
    EXPECT_NEAR(gainOf(out, 0, b, 1), 0.5, 0.01);
    EXPECT_NEAR(gainOf(out, 1, b, 1), 0.5, 0.01);

    // A third request while a fade runs is the one played when the fade ends.
    EXPECT_EQ(s_music.Play(pa.c_str(), -1), 1);
    tick();
    // This track takes the place of the one queued a tick earlier; the 25 ticks that follow
    // outlast the 22 that a fade from 9400 needs.
    EXPECT_EQ(s_music.Play(pc.c_str(), -1), 1);
    ticks(25);
    EXPECT_STREQ(s_music.m_currentPath, pc.c_str());
    EXPECT_EQ(s_music.m_state, kMusicPlaying);
    EXPECT_EQ(attenuation(), -600);
}

TEST_F(MusicTest, ThePlayingTrackAskedForAgainDuringItsFadeOutStaysAndIsNotRestarted) {
    const std::string pa = put("data/bgm/a.wav", testkit::pcm16Wav(testkit::sineSamples(3 * kRate, 1, kRate, 441, 9000), 1, kRate));
    const std::string pb = put("data/bgm/b.wav", testkit::pcm16Wav(testkit::sineSamples(3 * kRate, 1, kRate, 882, 9000), 1, kRate));
    ASSERT_EQ(s_music.Play(pa.c_str(), -1), 1);
    ASSERT_EQ(s_music.SetVolume(9400, 1), 0);
    tick();
    const plat::SoundVoice first = s_music.m_buffer;
    ASSERT_EQ(s_music.Play(pb.c_str(), -1), 1);
    ticks(3);
    EXPECT_EQ(attenuation(), 9400 - 600 - 10000);
    // In any letter case: no restart, and the fade and the queued track are gone.
    EXPECT_EQ(s_music.Play("DATA/BGM/A.WAV", -1), 0);
    EXPECT_EQ(s_music.m_buffer, first);
    EXPECT_EQ(attenuation(), -600);
    // Longer than the 22 ticks of a full fade, so one still running would have switched tracks by
    // now.
    ticks(30);
    EXPECT_EQ(s_music.m_buffer, first);
    EXPECT_STREQ(s_music.m_currentPath, pa.c_str());
    EXPECT_EQ(s_music.m_queuedPath[0], '\0');
    EXPECT_EQ(s_music.m_state, kMusicPlaying);
    EXPECT_EQ(attenuation(), -600);
}

// Music switched off (or a chapter scene opening) just after a map changed its music: the
// fade toward the next map's track must not start that track 2.5 s later.
TEST_F(MusicTest, StopDuringAFadeEndsTheFadeAndDropsTheQueuedTrack) {
    const std::string pa = put("data/bgm/a.wav", testkit::pcm16Wav(testkit::sineSamples(3 * kRate, 1, kRate, 441, 9000), 1, kRate));
    const std::string pb = put("data/bgm/b.wav", testkit::pcm16Wav(testkit::sineSamples(3 * kRate, 1, kRate, 882, 9000), 1, kRate));
    ASSERT_EQ(s_music.Play(pa.c_str(), -1), 1);
    tick();
    ASSERT_EQ(s_music.Play(pb.c_str(), -1), 1);
    ticks(3);
    ASSERT_EQ(s_music.m_fading, 1);
    // Stop has to clear the fade as well as silence the voice, since a fade left running would
    // carry out the switch at a later tick.
    EXPECT_EQ(s_music.Stop(), 0);
    const auto out = ticks(30);
    EXPECT_EQ(s_music.m_state, kMusicStopped);
    EXPECT_STREQ(s_music.m_currentPath, pa.c_str());
    EXPECT_EQ(s_music.m_queuedPath[0], '\0');
    EXPECT_EQ(s_music.m_fading, 0);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; })) << "nothing sounds";

    // Switched on again: the newest track plays, at the remembered volume.
    ASSERT_EQ(s_music.Play(pb.c_str(), 1), 1);
    EXPECT_EQ(s_music.m_state, kMusicPlaying);
    EXPECT_EQ(attenuation(), 0);
    ticks(30);
    EXPECT_STREQ(s_music.m_currentPath, pb.c_str());
    EXPECT_EQ(s_music.m_state, kMusicPlaying);
}

TEST_F(MusicTest, AFadeThatStartsAtOrBelowTheFloorSwitchesAtTheFirstTick) {
    const std::string pa = put("data/bgm/a.wav", testkit::pcm16Wav(testkit::sineSamples(kRate, 1, kRate, 441, 9000), 1, kRate));
    const std::string pb = put("data/bgm/b.wav", testkit::pcm16Wav(testkit::sineSamples(kRate, 1, kRate, 882, 9000), 1, kRate));
    ASSERT_EQ(s_music.Play(pa.c_str(), -1), 1);
    // 4000 is below the 5000 at which a fade ends, so there is nothing to fade through. The floor
    // does not touch the remembered volume: the next track plays at 4000 - 10000 = -6000.
    s_music.SetVolume(4000, 1);
    ASSERT_EQ(s_music.Play(pb.c_str(), -1), 1);
    tick();
    EXPECT_STREQ(s_music.m_currentPath, pb.c_str());
    EXPECT_EQ(attenuation(), -6000);
    // Without cross-fading the new track starts at once.
    s_music.m_crossFade = 0;
    ASSERT_EQ(s_music.Play(pa.c_str(), -1), 1);
    EXPECT_STREQ(s_music.m_currentPath, pa.c_str());
}

TEST_F(MusicTest, VolumeStopAndPauseFollowTheState) {
    const std::string pa = put("data/bgm/a.wav", testkit::pcm16Wav(testkit::sineSamples(kRate, 2, kRate, 441, 9000), 2, kRate));
    EXPECT_EQ(s_music.SetVolume(5000, 1), kSoundVolumeFailed);  // remembered, nothing playing
    EXPECT_EQ(s_music.m_volume, 5000);
    EXPECT_EQ(s_music.Stop(), kMusicNotPlaying);
    ASSERT_EQ(s_music.Play(pa.c_str(), -1), 1);
    EXPECT_EQ(s_music.SetVolume(0, 1), 0);
    EXPECT_EQ(attenuation(), -10000);
    // Volumes above 10000 are clamped, where the voice's own setter refuses values outside its
    // range.
    EXPECT_EQ(s_music.SetVolume(20000, 1), 0);
    EXPECT_EQ(s_music.m_volume, 10000);
    EXPECT_EQ(attenuation(), 0);
    EXPECT_EQ(s_music.VolumeDown(600), 1);
    int volume = 0;
    EXPECT_EQ(s_music.GetVolume(&volume), 0);
    EXPECT_EQ(volume, 9400);
    EXPECT_EQ(s_music.SetPan(-20000), 0);

    EXPECT_EQ(s_music.Pause(), 0);
    EXPECT_EQ(s_music.m_state, kMusicPaused);
    const auto silent = tick();
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](int16_t s) { return s == 0; }));
    EXPECT_EQ(s_music.Resume(), 0);
    EXPECT_EQ(s_music.Resume(), kMusicNotPaused);

    // The device's stop request stops the music at its next tick.
    s_sound.StopAll();
    // StopAll leaves a request that the music acts on, and clears, in its timer tick.
    tick();
    EXPECT_EQ(s_music.m_state, kMusicStopped);
    EXPECT_EQ(s_sound.m_stopRequest, 0);
}

TEST_F(MusicTest, AnOpenedTrackWaitsForStart) {
    const auto tone = testkit::sineSamples(2 * kRate, 2, kRate, 441, 9000);
    const std::string pa = put("data/bgm/a.wav", testkit::pcm16Wav(tone, 2, kRate));
    EXPECT_EQ(s_music.Start(1, -1), kMusicNotReady);
    ASSERT_EQ(s_music.Open(plat::openFile(pa.c_str(), "rb"), nullptr), 0);
    EXPECT_EQ(s_music.m_state, kMusicFilled);
    EXPECT_EQ(s_music.Open(plat::openFile(pa.c_str(), "rb"), nullptr), kMusicNotIdle);
    const auto silent = mix(100);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](int16_t s) { return s == 0; }));
    // Written straight to the field: the voice is not playing yet, and Start applies the
    // remembered value.
    s_music.m_volume = 9400;
    ASSERT_EQ(s_music.Start(1, -1), 0);
    EXPECT_EQ(s_music.m_state, kMusicPlaying);
    EXPECT_EQ(attenuation(), -600);
    // Three seconds of a two-second track; gainOf uses only the frames both sides have, so the
    // second round is left out.
    const auto out = ticks(30);
    EXPECT_NEAR(gainOf(out, 0, tone, 2), 0.5, 0.01);
    EXPECT_NEAR(gainOf(out, 1, tone, 2), 0.5, 0.01);
}

TEST_F(MusicTest, BrokenTracksAreRefusedAndTheNextPlayStartsOver) {
    // The file exists but holds no Ogg stream, so it can be opened and must be refused for its
    // content.
    const std::string text = put("data/bgm/notes.ogg", testkit::Bytes{'n', 'o', 't', ' ', 'm', 'u', 's', 'i', 'c'});
    const std::string good = put("data/bgm/a.wav", testkit::pcm16Wav(testkit::sineSamples(kRate, 1, kRate, 441, 9000), 1, kRate));
    EXPECT_EQ(s_music.Play("data/bgm/missing.ogg", -1), 0);
    EXPECT_EQ(s_music.Play(text.c_str(), -1), 0);
    // A refused track leaves the player in the opening state, from which the next Play must still
    // succeed.
    EXPECT_EQ(s_music.m_state, kMusicOpening);
    EXPECT_EQ(s_music.m_file, nullptr);  // nothing is held for a track that failed
    EXPECT_EQ(s_music.m_buffer, 0u);
    EXPECT_EQ(s_music.Play(good.c_str(), -1), 1);
    EXPECT_EQ(s_music.m_state, kMusicPlaying);
    EXPECT_EQ(s_music.Close(), 0);
    EXPECT_EQ(s_music.m_state, kMusicIdle);
    EXPECT_EQ(s_music.m_buffer, 0u);
}

TEST_F(MusicTest, InitChecksItsArgumentsAndReleaseGivesTheWindowBack) {
    cMUSIC player;
    EXPECT_EQ(player.Init(0, &s_sound, kRate, 1, 1, 2), kMusicNoWindow);
    EXPECT_EQ(player.Init(window_, nullptr, kRate, 1, 1, 2), kMusicNoSound);
    EXPECT_EQ(player.Init(window_, &s_sound, kRate, 1, 1, 0), kMusicNoTimer);

    // Two players on one window each get their own tick, and the window's own procedure
    // still answers.
    const std::string pa = put("data/bgm/a.wav", testkit::pcm16Wav(testkit::sineSamples(3 * kRate, 1, kRate, 441, 9000), 1, kRate));
    // The timer ids differ, 2 here and 1 for s_music, so that the two players' ticks can be told
    // apart.
    ASSERT_EQ(player.Init(window_, &s_sound, kRate, kRate / 2, 8800, 2), 0);
    ASSERT_EQ(s_music.Play(pa.c_str(), 1), 1);
    ASSERT_EQ(player.Play(pa.c_str(), 1), 1);
    tick();
    // Both counts stand at one tick: neither player missed its timer message or counted the
    // other's as well.
    EXPECT_EQ(s_music.m_played, uint32_t(kTickFrames));
    EXPECT_EQ(player.m_played, uint32_t(kTickFrames));
    EXPECT_EQ(plat::sendMessage(window_, plat::kMsgUser + 7, 0, 0), 77);
    // The player that came later lets go of the window first; the other one's timer must go on
    // working.
    player.Release();
    tick();
    EXPECT_EQ(s_music.m_played, uint32_t(2 * kTickFrames));
    EXPECT_EQ(plat::sendMessage(window_, plat::kMsgUser + 7, 0, 0), 77);
    s_music.Release();
    EXPECT_EQ(plat::windowProc(window_), &mainProc);
    EXPECT_EQ(s_music.m_state, kMusicArmed);

    cSOUND silent;  // never initialised: no device
    cMUSIC idle;
    // Init reports the missing device but still leaves the player armed; the window's procedure
    // stays as it was.
    EXPECT_EQ(idle.Init(window_, &silent, kRate, 1, 1, 3), kSoundNoDevice);
    EXPECT_EQ(idle.m_state, kMusicArmed);
    EXPECT_EQ(plat::windowProc(window_), &mainProc);  // not taken over without a device
    EXPECT_EQ(idle.Play("data/bgm/a.wav", -1), 0);
    // Every operation on the voice answers the missing device, not its own state's refusal.
    int volume = 0;
    for (int r : {idle.SetVolume(100, 1), idle.Start(1, -1), idle.Pause(), idle.Resume(), idle.GetVolume(&volume),
                  idle.SetPan(0), idle.Stop()})
        EXPECT_EQ(r, kSoundNoDevice);
    // Releasing a player that never took the window must leave the procedure alone.
    idle.Release();
    EXPECT_EQ(plat::windowProc(window_), &mainProc);
}

}  // namespace
}  // namespace soundtest
