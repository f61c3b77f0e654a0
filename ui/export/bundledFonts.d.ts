// The book fonts that ship with the page (built by bundledFontsPlugin.ts).
declare module 'virtual:bundled-fonts' {
  export interface BundledFace {
    family: string;
    subset: string;
    weight: number;
    style: 'normal' | 'italic';
    /** The characters the file covers, as a CSS unicode-range. */
    unicodeRange: string;
    /** The file's address in the page. */
    url: string;
  }
  export const BUNDLED_FACES: readonly BundledFace[];
}
