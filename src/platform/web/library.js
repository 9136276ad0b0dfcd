// JavaScript the page program links (--js-library): SDL's own JavaScript calls Emscripten's helpers
// autoResumeAudioContext and dynCall without asking for them; this keeps them in the page.
mergeInto(LibraryManager.library, {
  gh_web_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  gh_web_keep_sdl_helpers: function () {}
});
