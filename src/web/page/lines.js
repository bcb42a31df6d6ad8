// The result's lines: a list that lays out only the lines on screen, however many there are, so
// that half a million lines show at once and scroll smoothly. It keeps the result as the bytes
// the core wrote and the start of every line; a line becomes text only when it is shown, and the
// whole result only when it is copied. A screen reader is told each shown line's place among all.
"use strict";

class TLineList {
  // Browsers cap an element's height (Chromium at about 33 million pixels); beyond this the
  // scroll position is scaled onto the lines instead of one pixel for one pixel.
  static MaxScrollHeight = 8000000;
  // Lines laid out beyond the screen on either side, so that a quick scroll shows no gap.
  static Overscan = 8;

  constructor(viewport) {
    this.Viewport = viewport;
    this.Spacer = document.createElement("div");
    this.Spacer.className = "lines-spacer";
    this.Rows = document.createElement("div");
    this.Rows.className = "lines-rows";
    this.Rows.setAttribute("role", "list");
    this.Rows.setAttribute("aria-label", "Result lines");
    this.Spacer.append(this.Rows);
    viewport.append(this.Spacer);
    this.Decoder = new TextDecoder();
    this.Bytes = new Uint8Array(0);
    this.Starts = new Uint32Array([0]);
    this.Count = 0;
    this.LineHeight = 20;
    this.Frame = 0;
    viewport.addEventListener("scroll", () => this.Schedule());
    new ResizeObserver(() => this.Schedule()).observe(viewport);
    // Copying from the list copies every line, not only those laid out.
    viewport.addEventListener("copy", (event) => {
      if (this.Count > 0 && !this.HasOwnSelection()) {
        event.clipboardData.setData("text/plain", this.Text());
        event.preventDefault();
      }
    });
  }

  // Shows the lines of bytes, each ended by a line feed.
  Show(bytes) {
    this.Bytes = bytes;
    this.Starts = TLineList.LineStarts(bytes);
    this.Count = this.Starts.length - 1;
    this.Viewport.scrollTop = 0;
    this.MeasureLine();
    this.Spacer.style.height = `${this.ScrollHeight()}px`;
    this.Render();
  }

  Clear() {
    this.Show(new Uint8Array(0));
  }

  // The start of every line and, last, the end of the bytes.
  static LineStarts(bytes) {
    let count = 0;
    for (let at = bytes.indexOf(10); at !== -1; at = bytes.indexOf(10, at + 1)) {
      ++count;
    }
    const unended = bytes.length > 0 && bytes[bytes.length - 1] !== 10 ? 1 : 0;
    const starts = new Uint32Array(count + unended + 1);
    let line = 1;
    for (let at = bytes.indexOf(10); at !== -1; at = bytes.indexOf(10, at + 1)) {
      starts[line++] = at + 1;
    }
    starts[starts.length - 1] = bytes.length;
    return starts;
  }

  Line(index) {
    let end = this.Starts[index + 1];
    if (end > this.Starts[index] && this.Bytes[end - 1] === 10) {
      --end;
    }
    return this.Decoder.decode(this.Bytes.subarray(this.Starts[index], end));
  }

  // Every line, as the command line would print them.
  Text() {
    return this.Decoder.decode(this.Bytes);
  }

  MeasureLine() {
    const probe = document.createElement("div");
    probe.className = "line";
    probe.textContent = "X";
    this.Rows.replaceChildren(probe);
    this.LineHeight = Math.max(1, probe.getBoundingClientRect().height);
  }

  ScrollHeight() {
    return Math.min(this.Count * this.LineHeight, TLineList.MaxScrollHeight);
  }

  Scaled() {
    return this.Count * this.LineHeight > TLineList.MaxScrollHeight;
  }

  // The first line at the top of the viewport, from the scroll position.
  TopLine() {
    if (!this.Scaled()) {
      return Math.min(this.Count, Math.floor(this.Viewport.scrollTop / this.LineHeight));
    }
    const range = this.ScrollHeight() - this.Viewport.clientHeight;
    const fraction = range <= 0 ? 0 : Math.min(1, this.Viewport.scrollTop / range);
    const visible = Math.floor(this.Viewport.clientHeight / this.LineHeight);
    return Math.floor(fraction * Math.max(0, this.Count - visible));
  }

  HasOwnSelection() {
    const selection = document.getSelection();
    return selection && !selection.isCollapsed && this.Viewport.contains(selection.anchorNode);
  }

  Schedule() {
    if (this.Frame === 0) {
      this.Frame = requestAnimationFrame(() => {
        this.Frame = 0;
        this.Render();
      });
    }
  }

  Render() {
    const visible = Math.ceil(this.Viewport.clientHeight / this.LineHeight) + 1;
    const top = this.TopLine();
    const first = Math.max(0, top - TLineList.Overscan);
    const last = Math.min(this.Count, top + visible + TLineList.Overscan);
    // Unscaled, each line has its own place; scaled, the rows follow the viewport, so that line
    // `top` meets its top edge.
    const offset = this.Scaled() ? this.Viewport.scrollTop - (top - first) * this.LineHeight
      : first * this.LineHeight;
    this.Rows.style.transform = `translateY(${Math.max(0, offset)}px)`;
    const rows = [];
    for (let index = first; index < last; ++index) {
      const row = document.createElement("div");
      row.className = "line";
      row.setAttribute("role", "listitem");
      row.setAttribute("aria-posinset", String(index + 1));
      row.setAttribute("aria-setsize", String(this.Count));
      row.textContent = this.Line(index);
      rows.push(row);
    }
    this.Rows.replaceChildren(...rows);
  }
}
