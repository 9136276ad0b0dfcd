#pragma once
// Registers the scene-chain components (IntroLoading, SplashScene, LoadingScript) so that the intro,
// "Splash" and "LoadingGamePlayScene" can name them. Idempotent; call once at start-up (and in tests).
namespace gh {
void registerFlowComponents();
}
