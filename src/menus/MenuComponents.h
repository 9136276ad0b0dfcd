#pragma once
// Registers the menu components (Menu, MenuManager) so that scene data can name them and their
// class-wide fields take part in resetClassFields(). Idempotent; call once at start-up (and in
// tests) before a menu scene is read.
namespace gh {
void registerMenuComponents();
}
