// The page's sound output: plays the samples the game's mixer sends, in
// order, and tells the page how many it has played (and when it ran dry).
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
    let i = 0;
    while (i < out.length && this.queue.length) {
      const head = this.queue[0];
      const take = Math.min(head.length, out.length - i);
      out.set(head.subarray(0, take), i);
      i += take;
      if (take === head.length) this.queue.shift(); else this.queue[0] = head.subarray(take);
    }
    if (i < out.length) {
      out.fill(0, i);
      if (this.played > 0) this.dry = true;
    }
    this.played += i;
    if (++this.quanta % 4 === 0) {
      this.port.postMessage({ played: this.played, dry: this.dry });
      this.dry = false;
    }
    return true;
  }
}
registerProcessor('vorlumen-output', VorlumenOutput);
