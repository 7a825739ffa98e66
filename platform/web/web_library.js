// The C++ side's calls into the page (platform/web/page_calls.h), handed on
// to the page's own script (page/page.js), which sets Module.page.
mergeInto(LibraryManager.library, {
  page_present: function (rgba) { Module.page.present(rgba); },
  page_caption: function (text) { Module.page.caption(UTF8ToString(text)); },
  page_message: function (text) { Module.page.message(UTF8ToString(text)); },
  page_problem: function (text) { Module.page.problem(UTF8ToString(text)); },
  page_gamepads: function (out, pads) { Module.page.gamepads(out, pads); },
  page_audio_wanted: function () { return Module.page.audioWanted(); },
  page_audio_push: function (samples, n) { Module.page.audioPush(samples, n); },
  page_audio_pause: function (paused) { Module.page.audioPause(paused !== 0); },
  page_place: function (x, y, w, h) { Module.page.place(x, y, w, h); },
  page_session: function (seed, record) { Module.page.session(UTF8ToString(seed), UTF8ToString(record)); },
  page_ended: function () { Module.page.ended(); },
});
