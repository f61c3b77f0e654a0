// Build step for the book fonts that ship with the program: the module
// "virtual:bundled-fonts" lists every face of the font packages named in
// package.json (Latin and Latin-extended, regular and bold, upright and italic
// where the package has them), each as an asset address, and the build writes
// each package's licence beside the fonts.
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import type { Plugin } from 'vite';

const MODULE_ID = 'virtual:bundled-fonts';
const RESOLVED_ID = `\0${MODULE_ID}`;
const PACKAGE_SCOPE = '@fontsource/';
const SUBSETS = ['latin', 'latin-ext'];
const WEIGHTS = [400, 700];
const STYLES = ['normal', 'italic'];

interface FontPackage {
  name: string;
  dir: string;
}

function fontPackages(root: string): FontPackage[] {
  const manifest = JSON.parse(readFileSync(path.join(root, 'package.json'), 'utf8')) as {
    dependencies?: Record<string, string>;
  };
  return Object.keys(manifest.dependencies ?? {})
    .filter((name) => name.startsWith(PACKAGE_SCOPE))
    .sort()
    .map((name) => ({ name, dir: path.join(root, 'node_modules', name) }));
}

function moduleSource(packages: FontPackage[]): string {
  const imports: string[] = [];
  const faces: string[] = [];
  for (const pkg of packages) {
    const metadata = JSON.parse(readFileSync(path.join(pkg.dir, 'metadata.json'), 'utf8')) as {
      id: string;
      family: string;
    };
    const ranges = JSON.parse(readFileSync(path.join(pkg.dir, 'unicode.json'), 'utf8')) as Record<
      string,
      string
    >;
    for (const subset of SUBSETS) {
      for (const weight of WEIGHTS) {
        for (const style of STYLES) {
          const file = path.join(
            pkg.dir,
            'files',
            `${metadata.id}-${subset}-${weight}-${style}.woff2`,
          );
          if (!existsSync(file) || !ranges[subset]) continue;
          const name = `face${imports.length}`;
          imports.push(`import ${name} from ${JSON.stringify(`${file}?url`)};`);
          faces.push(
            `  { family: ${JSON.stringify(metadata.family)}, subset: ${JSON.stringify(subset)}, weight: ${weight}, style: ${JSON.stringify(style)}, unicodeRange: ${JSON.stringify(ranges[subset])}, url: ${name} },`,
          );
        }
      }
    }
  }
  return `${imports.join('\n')}\nexport const BUNDLED_FACES = [\n${faces.join('\n')}\n];\n`;
}

/** `packageRoot` is the folder of the page's package.json when it is not the build's root. */
export function bundledFonts(packageRoot?: string): Plugin {
  let root = packageRoot ?? process.cwd();
  return {
    name: 'bundled-fonts',
    configResolved(config) {
      root = packageRoot ?? config.root;
    },
    resolveId(id) {
      return id === MODULE_ID ? RESOLVED_ID : undefined;
    },
    load(id) {
      return id === RESOLVED_ID ? moduleSource(fontPackages(root)) : undefined;
    },
    generateBundle() {
      // The fonts' licences ask to travel with them.
      for (const pkg of fontPackages(root)) {
        this.emitFile({
          type: 'asset',
          fileName: `fonts/licenses/${pkg.name.slice(PACKAGE_SCOPE.length)}.txt`,
          source: readFileSync(path.join(pkg.dir, 'LICENSE'), 'utf8'),
        });
      }
    },
  };
}
