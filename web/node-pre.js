// The game under node (griddlehouse-node.js) sees the process's environment, as on the desktop:
// GH_DATA_DIR, HOME, XDG_DATA_HOME, XDG_CACHE_HOME and the rest.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
