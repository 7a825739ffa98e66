// The page's sound output: plays the samples the game's mixer sends, in
// order, and tells the page how many it has played (and when it ran dry).
// The page loads this file too, for the queue's drain, which its
// ScriptProcessor fallback shares.
'use strict';

// Moves queued chunks of samples into out, in order; returns how many it wrote.
function vorlumenDrain(queue, out) {
  let i = 0;
  while (i < out.length && queue.length) {
    const head = queue[0];
    const take = Math.min(head.length, out.length - i);
    out.set(head.subarray(0, take), i);
    i += take;
    if (take === head.length) queue.shift(); else queue[0] = head.subarray(take);
  }
  out.fill(0, i);
  return i;
}

if (typeof AudioWorkletProcessor !== 'undefined') {
  class VorlumenOutput extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = [];
      this.played = 0;
      this.quanta = 0;
      this.dry = false;
      this.port.onmessage = (e) => this.queue.push(e.data);
    }

    process(inputs, outputs) {
      const out = outputs[0][0];
      const n = vorlumenDrain(this.queue, out);
      if (n < out.length && this.played > 0) this.dry = true;
      this.played += n;
      if (++this.quanta % 4 === 0) {
        this.port.postMessage({ played: this.played, dry: this.dry });
        this.dry = false;
      }
      return true;
    }
  }
  registerProcessor('vorlumen-output', VorlumenOutput);
}
