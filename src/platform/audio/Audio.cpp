#include "platform/audio/Audio.h"

#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/render/AssetRoot.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

Audio::Audio() {
    RegisterInstance(this);
}

Audio::~Audio() {
    Close();
    UnregisterInstance();
}

bool Audio::TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("no audio: ") + SDL_GetError());
        return false;
    }
    started = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Info(std::string("cannot open the sound device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        started = false;
        return false;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name ? name : "";
    return true;
}

bool Audio::Open(std::string_view wanted) {
    Close();
    if (!wanted.empty())
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, std::string(wanted).c_str(), SDL_HINT_OVERRIDE);
    open = TryOpen();
    if (!open && wanted != "dummy") {
        Log::Info("audio falls back to the silent driver");
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        open = TryOpen();
    }
    if (!open) {
        Log::Error("running without sound");
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(16);
    Mix_ReserveChannels(2); // 0 and 1: the music's
    music = nullptr;
    ApplyVolume();
    Log::Info("audio on driver " + driver);
    // The track asked for while the mixer was closed starts now.
    if (!musicPath.empty()) {
        music = Track(musicPath);
        StartMusic(CrossFadeMs);
    }
    return true;
}

void Audio::Close() {
    if (!started) return;
    if (decoding) {
        if (Mix_Chunk* chunk = decoding->result.get().chunk) Mix_FreeChunk(chunk);
        decoding.reset();
    }
    Mix_HaltChannel(-1);
    for (auto* sounds : {&effects, &tracks}) {
        for (auto& [path, chunk] : sounds->chunks)
            Mix_FreeChunk(chunk);
        sounds->chunks.clear();
    }
    music = nullptr;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    started = false;
    open = false;
    driver.clear();
}

Mix_Chunk* Audio::Load(Sounds& sounds, std::string_view path, const char* what) {
    if (auto it = sounds.chunks.find(path); it != sounds.chunks.end()) return it->second;
    if (sounds.failed.contains(path)) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(AssetPath(path).string().c_str());
    return Keep(sounds, path, what, chunk, chunk ? "" : Mix_GetError());
}

Mix_Chunk* Audio::Keep(Sounds& sounds, std::string_view path, const char* what, Mix_Chunk* chunk,
                       std::string_view error) {
    if (!chunk) {
        Log::Error(std::string("missing ") + what + " " + std::string(path) + ": " + std::string(error));
        sounds.failed.insert(std::string(path));
        return nullptr;
    }
    Mix_VolumeChunk(chunk, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    sounds.chunks.emplace(std::string(path), chunk);
    return chunk;
}

Mix_Chunk* Audio::Track(std::string_view path) {
    if (auto it = tracks.chunks.find(path); it != tracks.chunks.end()) return it->second;
    if (tracks.failed.contains(path) || (decoding && decoding->path == path)) return nullptr;
    // One track at a time: one asked for while another is decoded waits for that one.
    AwaitMusic();
    const unsigned id = ++decodings;
    // The mixer's decoders keep no shared state for a track read into memory; its error text is
    // the thread's own, so it travels with the result, and SDL frees it with the thread's other
    // data before the thread ends.
    decoding =
        Decoding{id, std::string(path), std::async(std::launch::async, [id, file = AssetPath(path).string()] {
                     Decoded d{Mix_LoadWAV(file.c_str()), {}};
                     if (!d.chunk) d.error = Mix_GetError();
                     SDL_TLSCleanup();
                     MainThreadQueue::Get().Post([id] {
                         if (auto* audio = Audio::Instance()) audio->TakeTrack(id);
                     });
                     return d;
                 })};
    return nullptr;
}

void Audio::TakeTrack(unsigned id) {
    if (!decoding || decoding->id != id) return;
    Decoding done = std::move(*decoding);
    decoding.reset();
    Decoded d = done.result.get();
    Mix_Chunk* chunk = Keep(tracks, done.path, "music", d.chunk, d.error);
    if (chunk && done.path == musicPath && !music) {
        music = chunk;
        StartMusic(CrossFadeMs);
    }
}

void Audio::AwaitMusic() {
    if (decoding) TakeTrack(decoding->id);
}

Mix_Chunk* Audio::Effect(std::string_view path) {
    return Load(effects, path, "sound");
}

void Audio::PlayEffect(std::string_view path) {
    if (!open || !soundOn || path.empty()) return;
    if (Mix_Chunk* chunk = Effect(path)) Mix_PlayChannel(-1, chunk, 0);
}

void Audio::PlayMusic(std::string_view path, bool loop) {
    const bool same =
        path == musicPath && ((music && Mix_Playing(musicChannel)) || (decoding && decoding->path == path));
    musicPath = std::string(path);
    musicLoop = loop;
    if (!open || same) return;
    // The track before goes quiet on its channel while the new one comes up on the other; an
    // older one still fading there stops, and is let go.
    // The mixer does not fade out a channel whose fade-in has not yet raised its volume: that one
    // had not been heard, and stops.
    if (Mix_Volume(musicChannel, -1) > 0)
        Mix_FadeOutChannel(musicChannel, CrossFadeMs);
    else
        Mix_HaltChannel(musicChannel);
    musicChannel = 1 - musicChannel;
    Mix_HaltChannel(musicChannel);
    for (auto it = tracks.chunks.begin(); it != tracks.chunks.end();)
        if (it->second != music && it->first != path) {
            Mix_FreeChunk(it->second);
            it = tracks.chunks.erase(it);
        } else {
            ++it;
        }
    music = path.empty() ? nullptr : Track(path);
    StartMusic(CrossFadeMs);
}

void Audio::StartMusic(int fadeMs) {
    if (!open || !music || !musicOn) return;
    Mix_Volume(musicChannel, MIX_MAX_VOLUME);
    Mix_FadeInChannel(musicChannel, music, musicLoop ? -1 : 0, fadeMs);
}

void Audio::StopMusic() {
    musicPath.clear();
    if (!open) return;
    Mix_HaltChannel(0);
    Mix_HaltChannel(1);
    music = nullptr;
}

void Audio::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    ApplyVolume();
}

void Audio::ApplyVolume() {
    if (!open) return;
    const int v = static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
    for (auto* sounds : {&effects, &tracks})
        for (auto& [path, chunk] : sounds->chunks)
            Mix_VolumeChunk(chunk, v);
}

void Audio::SetSoundOn(bool on) {
    soundOn = on;
    if (!open || on) return;
    // The effects' channels only: music has its own switch.
    for (int channel = 2; channel < Mix_AllocateChannels(-1); ++channel)
        Mix_HaltChannel(channel);
}

void Audio::SetMusicOn(bool on) {
    if (musicOn == on) return;
    musicOn = on;
    if (!open) return;
    if (!on) {
        Mix_HaltChannel(0);
        Mix_HaltChannel(1);
    } else {
        StartMusic(CrossFadeMs);
    }
}
