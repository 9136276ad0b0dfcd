#pragma once
// Registers the characters-table component (CharacterParser) so that scene data can name it and its
// class-wide table takes part in resetClassFields(). Idempotent; call once at start-up (and in tests)
// before any table is read, since the registered defaults are the values at registration.
namespace gh {
void registerCharacterComponents();
}
