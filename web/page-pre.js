// The page: the game data is preloaded at /data (cmake/Web.cmake).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['GH_DATA_DIR'] = '/data';
});
