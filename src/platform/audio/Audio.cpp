#include "platform/audio/Audio.h"

#include "platform/Log.h"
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
    ApplyVolume();
    Log::Info("audio on driver " + driver);
    return true;
}

void Audio::Close() {
    if (!started) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : effects)
        Mix_FreeChunk(chunk);
    effects.clear();
    if (music) Mix_FreeMusic(music);
    music = nullptr;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    started = false;
    open = false;
    driver.clear();
}

Mix_Chunk* Audio::Effect(std::string_view path) {
    if (auto it = effects.find(path); it != effects.end()) return it->second;
    if (failed.contains(path)) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(AssetPath(path).string().c_str());
    if (!chunk) {
        Log::Error("missing sound " + std::string(path) + ": " + Mix_GetError());
        failed.insert(std::string(path));
        return nullptr;
    }
    Mix_VolumeChunk(chunk, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    effects.emplace(std::string(path), chunk);
    return chunk;
}

void Audio::PlayEffect(std::string_view path) {
    if (!open || !soundOn || path.empty()) return;
    if (Mix_Chunk* chunk = Effect(path)) Mix_PlayChannel(-1, chunk, 0);
}

void Audio::PlayMusic(std::string_view path, bool loop) {
    musicPath = std::string(path);
    musicLoop = loop;
    if (!open) return;
    Mix_HaltMusic();
    if (music) Mix_FreeMusic(music);
    music = nullptr;
    if (path.empty() || failed.contains(path)) return;
    music = Mix_LoadMUS(AssetPath(path).string().c_str());
    if (!music) {
        Log::Error("missing music " + musicPath + ": " + Mix_GetError());
        failed.insert(musicPath);
        return;
    }
    if (musicOn) Mix_PlayMusic(music, loop ? -1 : 1);
}

void Audio::StopMusic() {
    musicPath.clear();
    if (open) Mix_HaltMusic();
}

void Audio::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    ApplyVolume();
}

void Audio::ApplyVolume() {
    if (!open) return;
    const int v = static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
    for (auto& [path, chunk] : effects)
        Mix_VolumeChunk(chunk, v);
    Mix_VolumeMusic(v);
}

void Audio::SetSoundOn(bool on) {
    soundOn = on;
    if (open && !on) Mix_HaltChannel(-1);
}

void Audio::SetMusicOn(bool on) {
    if (musicOn == on) return;
    musicOn = on;
    if (!open) return;
    if (!on)
        Mix_HaltMusic();
    else if (music)
        Mix_PlayMusic(music, musicLoop ? -1 : 1);
}
