// The four ready-made story structures that the Templates panel offers. Titles,
// names, roles, traits, colours, moods and times of day are the structures' own;
// the one-sentence texts and the scene summaries are sample prose to be edited.

export interface TemplateNote {
  title: string;
  content: string;
  color: string;
  offsetX: number;
  offsetY: number;
  width: number;
}

export interface TemplateFrame {
  title: string;
  color: string;
  offsetX: number;
  offsetY: number;
  width: number;
  height: number;
  notes: TemplateNote[];
}

export interface TemplateCharacter {
  name: string;
  role: string;
  description: string;
  traits: string[];
}

export interface TemplatePlace {
  name: string;
  description: string;
  atmosphere: string;
}

export interface TemplateScene {
  title: string;
  content: string;
  offsetX: number;
  offsetY: number;
  mood: string;
  time_of_day: string;
  /** Indexes into the template's characters; the first is the point of view. */
  characterRefs: number[];
  placeRefs: number[];
}

export interface TemplateChapter {
  title: string;
  summary: string;
  frameIndex: number;
  scenes: TemplateScene[];
}

export interface TemplateBook {
  title: string;
  description: string;
  chapters: TemplateChapter[];
}

export interface StoryTemplate {
  id: string;
  name: string;
  description: string;
  frames: TemplateFrame[];
  characters: TemplateCharacter[];
  places: TemplatePlace[];
  book?: TemplateBook;
}

export const NOTE_WIDTH = 160;
export const NOTE_HEIGHT = 180;

type Beat = [title: string, color: string, content: string];

/** Beats laid two to a row: (20, 40), (196, 40), (20, 240), (196, 240), ... */
function gridNotes(beats: Beat[]): TemplateNote[] {
  return beats.map(([title, color, content], i) => ({
    title,
    content,
    color,
    offsetX: 20 + (i % 2) * 176,
    offsetY: 40 + Math.floor(i / 2) * 200,
    width: NOTE_WIDTH,
  }));
}

function frame(
  title: string,
  color: string,
  offsetX: number,
  width: number,
  height: number,
  notes: TemplateNote[],
): TemplateFrame {
  return { title, color, offsetX, offsetY: 0, width, height, notes };
}

function scene(
  title: string,
  offsetX: number,
  offsetY: number,
  mood: string,
  time_of_day: string,
  characterRefs: number[],
  placeRefs: number[],
  content: string,
): TemplateScene {
  return { title, content, offsetX, offsetY, mood, time_of_day, characterRefs, placeRefs };
}

const threeAct: StoryTemplate = {
  id: 'three-act',
  name: '3-Act Structure',
  description:
    'Classic setup, confrontation, and resolution framework used in screenwriting and novels.',
  frames: [
    frame(
      'ACT ONE — SETUP',
      'teal',
      0,
      700,
      1200,
      gridNotes([
        ['Hook', 'sky', 'Open with an image or question that makes the reader lean in.'],
        ['Ordinary World', 'sky', 'Show the hero’s everyday life before anything changes.'],
        ['Inciting Incident', 'peach', 'Something happens that the hero cannot ignore.'],
        ['First Plot Point', 'peach', 'The hero commits to the journey and there is no way back.'],
      ]),
    ),
    frame(
      'ACT TWO — CONFRONTATION',
      'gold',
      740,
      700,
      1200,
      gridNotes([
        ['Rising Action', 'yellow', 'Obstacles grow as the hero pushes toward the goal.'],
        ['Midpoint', 'peach', 'A revelation turns the story and raises the stakes.'],
        ['Complications', 'yellow', 'Plans fail, allies waver and the enemy closes in.'],
        ['Second Plot Point', 'rose', 'The hero loses everything and must find a new way.'],
      ]),
    ),
    frame(
      'ACT THREE — RESOLUTION',
      'sage',
      1480,
      700,
      1200,
      gridNotes([
        ['Climax', 'rose', 'The final confrontation where everything is decided.'],
        ['Falling Action', 'sage', 'The dust settles and the consequences become clear.'],
        ['Resolution', 'sage', 'Loose ends are tied and the new order takes shape.'],
        ['Final Image', 'lavender', 'A closing picture that mirrors and answers the opening.'],
      ]),
    ),
  ],
  characters: [
    {
      name: 'Eleanor',
      role: 'Protagonist',
      description: 'A young archivist who cannot leave an unanswered question alone.',
      traits: ['curious', 'stubborn', 'compassionate'],
    },
    {
      name: 'Victor',
      role: 'Antagonist',
      description: 'A charming collector who wants the secret of the grove for himself.',
      traits: ['charismatic', 'calculating', 'obsessive'],
    },
    {
      name: 'Mae',
      role: 'Supporting',
      description: 'Eleanor’s grandmother, who knows far more than she says.',
      traits: ['patient', 'cryptic', 'protective'],
    },
  ],
  places: [
    {
      name: 'Willowbrook',
      description: 'A quiet river village where everybody knows everybody.',
      atmosphere: 'Warm, sleepy and a little too still.',
    },
    {
      name: 'The Obsidian Tower',
      description: 'A black stone spire on the hill where Victor keeps his collection.',
      atmosphere: 'Cold, echoing and watchful.',
    },
    {
      name: 'The Ancient Grove',
      description: 'A ring of enormous trees older than the village itself.',
      atmosphere: 'Hushed, green and full of whispers.',
    },
  ],
  book: {
    title: 'Untitled Novel',
    description: 'A village secret, a dangerous collector and a young woman who must choose.',
    chapters: [
      {
        title: 'Act One — Setup',
        summary: 'Eleanor’s quiet life is disturbed by a photograph and a warning.',
        frameIndex: 0,
        scenes: [
          scene(
            'Morning in Willowbrook',
            30,
            0,
            'peaceful',
            'morning',
            [0],
            [0],
            'Eleanor opens the archive as she does every day. The village is calm, and she is restless without knowing why.',
          ),
          scene(
            'The Old Photograph',
            420,
            120,
            'curious',
            'afternoon',
            [0, 2],
            [0],
            'Sorting a donated box, Eleanor finds a photograph of Mae standing in the grove decades ago. Mae goes pale when she sees it.',
          ),
          scene(
            "Mae's Warning",
            35,
            250,
            'tense',
            'evening',
            [0, 2],
            [0],
            'Mae begs Eleanor to forget the picture. Eleanor promises, and does not mean it.',
          ),
          scene(
            'The Letter',
            410,
            370,
            'anxious',
            'night',
            [0],
            [],
            'A letter with no sender arrives, inviting Eleanor to the tower on the hill. It knows about the photograph.',
          ),
          scene(
            'Point of No Return',
            30,
            500,
            'determined',
            'dawn',
            [0],
            [0],
            'Eleanor leaves Willowbrook before sunrise, the photograph in her pocket. She does not look back.',
          ),
        ],
      },
      {
        title: 'Act Two — Confrontation',
        summary: 'Eleanor enters the grove, meets Victor and learns what it costs to know.',
        frameIndex: 1,
        scenes: [
          scene(
            'Into the Grove',
            30,
            0,
            'mysterious',
            'twilight',
            [0],
            [2],
            'The grove swallows the light. Eleanor follows the path from the photograph and hears voices in the trees.',
          ),
          scene(
            "Victor's Offer",
            420,
            120,
            'tense',
            'night',
            [0, 1],
            [2],
            'Victor finds her among the roots and offers answers in exchange for her help. Eleanor is tempted.',
          ),
          scene(
            'Unexpected Allies',
            25,
            250,
            'hopeful',
            'morning',
            [0],
            [],
            'Eleanor meets others who were drawn to the grove before her. For the first time she is not alone.',
          ),
          scene(
            'The Truth Revealed',
            430,
            370,
            'shocking',
            'midday',
            [0],
            [],
            'Eleanor learns what Mae did in the grove long ago, and why Victor wants it undone.',
          ),
          scene(
            'Everything Crumbles',
            30,
            500,
            'devastating',
            'midnight',
            [0, 1],
            [2],
            'Victor turns her discovery against her. Eleanor loses her allies and her way home.',
          ),
        ],
      },
      {
        title: 'Act Three — Resolution',
        summary: 'Eleanor and Mae face Victor in his tower and decide the grove’s fate.',
        frameIndex: 2,
        scenes: [
          scene(
            'Gathering Strength',
            30,
            0,
            'resolute',
            'dawn',
            [0, 2],
            [],
            'Mae comes for Eleanor at last, and together they make a plan. Eleanor forgives her, almost.',
          ),
          scene(
            'Storming the Tower',
            420,
            130,
            'intense',
            'night',
            [0, 1],
            [1],
            'Eleanor climbs the Obsidian Tower to reach Victor before he wakes the grove.',
          ),
          scene(
            'The Final Choice',
            35,
            270,
            'agonizing',
            'midnight',
            [0, 1, 2],
            [],
            'Victor offers Eleanor everything she ever wanted to know. Mae waits for her answer.',
          ),
          scene(
            'A New Dawn',
            410,
            400,
            'bittersweet',
            'sunrise',
            [0, 2],
            [0],
            'Eleanor and Mae return to Willowbrook. The village is the same; Eleanor is not.',
          ),
        ],
      },
    ],
  },
};

const saveTheCat: StoryTemplate = {
  id: 'save-the-cat',
  name: 'Save the Cat',
  description: 'A 15-beat structure commonly used in screenwriting and novel plotting.',
  frames: [
    frame(
      'ACT 1 — THESIS',
      'teal',
      0,
      700,
      1100,
      gridNotes([
        ['Opening Image', 'sky', 'A snapshot of the hero’s world and problem before the story.'],
        ['Theme Stated', 'sky', 'Someone hints at the lesson the hero will have to learn.'],
        ['Set-Up', 'yellow', 'Introduce the hero’s life, flaws and what is missing.'],
        ['Catalyst', 'peach', 'A life-changing event knocks the hero out of routine.'],
      ]),
    ),
    frame(
      'ACT 2A — ANTITHESIS (FUN & GAMES)',
      'gold',
      740,
      700,
      1100,
      gridNotes([
        ['Debate', 'yellow', 'The hero hesitates and weighs whether to act.'],
        ['Break into Two', 'peach', 'The hero chooses to enter a new, upside-down world.'],
        ['B Story', 'lavender', 'A new relationship that carries the theme.'],
        ['Fun & Games', 'yellow', 'The promise of the premise: the story the cover sold.'],
      ]),
    ),
    frame(
      'ACT 2B — ANTITHESIS (DARKNESS)',
      'charcoal',
      1480,
      700,
      1100,
      gridNotes([
        ['Midpoint', 'peach', 'A false victory or false defeat that raises the stakes.'],
        ['Bad Guys Close In', 'rose', 'Outside pressure and inner doubts tighten their grip.'],
        ['All Is Lost', 'rose', 'The lowest point, often with a whiff of death.'],
        ['Dark Night of Soul', 'rose', 'The hero mourns and finally faces the truth.'],
      ]),
    ),
    frame(
      'ACT 3 — SYNTHESIS',
      'sage',
      2220,
      700,
      1100,
      gridNotes([
        ['Break into Three', 'sage', 'Inspired by the B story, the hero finds the answer.'],
        ['Finale', 'sage', 'The hero applies the lesson and defeats the problem.'],
        ['Final Image', 'lavender', 'The opposite of the opening image: proof of change.'],
      ]),
    ),
  ],
  characters: [
    {
      name: 'Jack',
      role: 'Protagonist',
      description: 'A city courier who jokes his way past every problem but his own.',
      traits: ['resourceful', 'sarcastic', 'loyal'],
    },
    {
      name: 'Mira',
      role: 'Supporting',
      description: 'A member of the underground who hides more than her name.',
      traits: ['brave', 'warm', 'secretive'],
    },
    {
      name: 'The Director',
      role: 'Antagonist',
      description: 'The calm head of Central Command who believes order excuses anything.',
      traits: ['methodical', 'persuasive', 'ruthless'],
    },
  ],
  places: [
    {
      name: 'The Apartment',
      description: 'Jack’s cramped flat above a noodle shop.',
      atmosphere: 'Cluttered, cosy and smelling of broth.',
    },
    {
      name: 'The Underground',
      description: 'A hidden network of tunnels beneath the old metro lines.',
      atmosphere: 'Damp, lamp-lit and alive with rumours.',
    },
    {
      name: 'Central Command',
      description: 'The glass tower from which the Director runs the city.',
      atmosphere: 'Sterile, bright and silent.',
    },
  ],
  book: {
    title: 'Untitled Novel',
    description: 'A reluctant courier is pulled into a hidden war beneath the city.',
    chapters: [
      {
        title: 'Act 1 — Thesis',
        summary: 'Jack’s routine cracks when a delivery goes wrong.',
        frameIndex: 0,
        scenes: [
          scene(
            'A Small Kindness',
            30,
            0,
            'warm',
            'morning',
            [0],
            [0],
            'Jack gives his breakfast to the neighbour’s kid and pretends he was not hungry. It is the best part of his day.',
          ),
          scene(
            'Cracks in the Routine',
            420,
            120,
            'uneasy',
            'afternoon',
            [0],
            [],
            'Deliveries are being rerouted and nobody will say why. Jack notices and decides not to care.',
          ),
          scene(
            'The Catalyst',
            35,
            250,
            'urgent',
            'evening',
            [0],
            [],
            'A package Jack carries is wanted by the Director’s people. Now Jack is wanted too.',
          ),
          scene(
            'Should I Stay or Go?',
            410,
            370,
            'conflicted',
            'night',
            [0],
            [0],
            'Back at the apartment, Jack weighs running against staying put. The knock on the door decides for him.',
          ),
        ],
      },
      {
        title: 'Act 2A — Fun & Games',
        summary: 'Jack discovers the underground and a reason to stay.',
        frameIndex: 1,
        scenes: [
          scene(
            'Into the Underground',
            30,
            0,
            'exciting',
            'midnight',
            [0, 1],
            [1],
            'Mira pulls Jack into the tunnels beneath the city. A whole world he never knew about opens up.',
          ),
          scene(
            'The Promise of the Premise',
            420,
            120,
            'adventurous',
            'midday',
            [0, 1],
            [1],
            'Jack runs his first job for the underground with Mira. He is good at it, and it is fun.',
          ),
          scene(
            'The B Story Deepens',
            25,
            250,
            'tender',
            'evening',
            [0, 1],
            [],
            'Mira tells Jack part of her story. He tells her none of his, and she notices.',
          ),
          scene(
            'False Victory',
            430,
            370,
            'triumphant',
            'afternoon',
            [0, 1],
            [1],
            'Jack and Mira pull off a daring raid. The underground celebrates; the Director watches.',
          ),
        ],
      },
      {
        title: 'Act 2B — Darkness',
        summary: 'The Director strikes back and Jack loses everything.',
        frameIndex: 2,
        scenes: [
          scene(
            'Bad Guys Close In',
            30,
            0,
            'paranoid',
            'night',
            [0, 2],
            [1],
            'The Director’s patrols flood the tunnels. Jack suspects a traitor among his new friends.',
          ),
          scene(
            'Jack and Mira Fight',
            420,
            120,
            'bitter',
            'evening',
            [0, 1],
            [],
            'Jack accuses Mira of lying to him. She admits she has, and why.',
          ),
          scene(
            'All Is Lost',
            35,
            250,
            'devastating',
            'midnight',
            [0],
            [1],
            'The underground falls. Jack escapes alone, certain it was his fault.',
          ),
          scene(
            'Dark Night of the Soul',
            410,
            370,
            'despairing',
            'dawn',
            [0],
            [],
            'Jack sits on a rooftop and stops joking. For once he tells himself the truth.',
          ),
        ],
      },
      {
        title: 'Act 3 — Synthesis',
        summary: 'Jack returns to fight for the people he let in.',
        frameIndex: 3,
        scenes: [
          scene(
            'A Spark of Insight',
            30,
            0,
            'resolved',
            'morning',
            [0],
            [],
            'Remembering what Mira told him, Jack sees how to reach the Director. He goes back.',
          ),
          scene(
            'Storming the Castle',
            420,
            130,
            'determined',
            'night',
            [0, 2],
            [2],
            'Jack talks his way into Central Command, one courier badge at a time.',
          ),
          scene(
            'The Finale',
            35,
            270,
            'intense',
            'midnight',
            [0, 1, 2],
            [2],
            'Jack and Mira face the Director together. Jack gives up the package to save her.',
          ),
          scene(
            'Final Image',
            410,
            400,
            'hopeful',
            'morning',
            [0, 1],
            [0],
            'Breakfast at the apartment, two plates this time. Jack is still hungry, and happy.',
          ),
        ],
      },
    ],
  },
};

const herosJourney: StoryTemplate = {
  id: 'heros-journey',
  name: "Hero's Journey",
  description:
    'The monomyth: the universal story pattern of departure, descent and initiation, and return.',
  frames: [
    frame(
      'DEPARTURE',
      'teal',
      0,
      700,
      1200,
      gridNotes([
        ['Ordinary World', 'sky', 'The hero at home, unaware of what lies ahead.'],
        ['Call to Adventure', 'peach', 'A challenge or message calls the hero away.'],
        ['Refusal of the Call', 'yellow', 'Fear or duty holds the hero back.'],
        ['Meeting the Mentor', 'lavender', 'A guide offers wisdom, a gift or a push.'],
      ]),
    ),
    frame(
      'DESCENT & INITIATION',
      'charcoal',
      740,
      700,
      1200,
      gridNotes([
        ['Crossing the Threshold', 'peach', 'The hero leaves the known world behind.'],
        [
          'Tests & Allies',
          'yellow',
          'Trials reveal friends, enemies and the rules of the new world.',
        ],
        ['The Ordeal', 'rose', 'The hero faces the greatest fear and nearly dies.'],
        ['Reward', 'sage', 'Having survived, the hero seizes the prize.'],
      ]),
    ),
    frame(
      'RETURN',
      'sage',
      1480,
      700,
      1200,
      gridNotes([
        ['The Road Back', 'yellow', 'The hero turns for home, pursued by consequences.'],
        ['Resurrection', 'rose', 'A final test proves the hero truly changed.'],
        ['Return with Elixir', 'sage', 'The hero brings something home that heals the world.'],
        ['New Normal', 'lavender', 'Life goes on, different for the journey.'],
      ]),
    ),
  ],
  characters: [
    {
      name: 'Kai',
      role: 'Protagonist',
      description: 'A village youth who dreams of the world beyond the hills.',
      traits: ['brave', 'impulsive', 'empathetic'],
    },
    {
      name: 'The Sage',
      role: 'Supporting',
      description: 'A wanderer who has crossed the threshold and come back.',
      traits: ['enigmatic', 'patient', 'powerful'],
    },
    {
      name: 'The Warden',
      role: 'Antagonist',
      description: 'The guardian of the underworld, bound to keep the living out.',
      traits: ['imposing', 'principled', 'unyielding'],
    },
  ],
  places: [
    {
      name: 'The Village',
      description: 'Kai’s home, a handful of houses in a sheltered valley.',
      atmosphere: 'Safe, familiar and small.',
    },
    {
      name: 'The Threshold',
      description: 'A stone gate in the mountains where the known world ends.',
      atmosphere: 'Windswept, ancient and waiting.',
    },
    {
      name: 'The Underworld',
      description: 'A land beneath the mountains ruled by old laws.',
      atmosphere: 'Dim, vast and dreamlike.',
    },
  ],
  book: {
    title: 'Untitled Novel',
    description: 'A restless youth answers a call that leads beneath the mountains and back.',
    chapters: [
      {
        title: 'Departure',
        summary: 'Kai hears the call, resists it and finally crosses into the unknown.',
        frameIndex: 0,
        scenes: [
          scene(
            'Restless Morning',
            30,
            0,
            'restless',
            'morning',
            [0],
            [0],
            'Kai finishes his chores and stares at the hills again. The village feels smaller every day.',
          ),
          scene(
            'The Call',
            420,
            120,
            'urgent',
            'afternoon',
            [0],
            [],
            'A stranger’s horse arrives riderless with a map in its saddlebag. The map is addressed to Kai.',
          ),
          scene(
            'Refusal',
            40,
            250,
            'anxious',
            'evening',
            [0],
            [0],
            'Kai’s family needs him for the harvest. He burns the map, and regrets it at once.',
          ),
          scene(
            'Meeting the Sage',
            415,
            370,
            'mystical',
            'twilight',
            [0, 1],
            [1],
            'At the Threshold Kai meets the Sage, who draws the map again from memory.',
          ),
          scene(
            'Crossing the Threshold',
            30,
            500,
            'fearful',
            'night',
            [0],
            [1],
            'Kai steps through the stone gate. Behind him, the way home fades.',
          ),
        ],
      },
      {
        title: 'Descent & Initiation',
        summary: 'In the underworld Kai is tested, befriended and brought to his ordeal.',
        frameIndex: 1,
        scenes: [
          scene(
            'The Unknown Land',
            30,
            0,
            'disorienting',
            'night',
            [0],
            [2],
            'Nothing in the underworld works as it should. Kai learns its first rule the hard way.',
          ),
          scene(
            'Tests and Trials',
            420,
            120,
            'determined',
            'midday',
            [0],
            [2],
            'Kai passes three trials meant to turn him back. Each costs him something.',
          ),
          scene(
            'An Unexpected Friend',
            25,
            250,
            'warm',
            'evening',
            [0],
            [],
            'A lost traveller shares her fire with Kai. She has been trying to get home for years.',
          ),
          scene(
            'The Innermost Cave',
            430,
            370,
            'dread',
            'midnight',
            [0, 2],
            [2],
            'Kai reaches the Warden’s hall. The Warden is waiting and already knows his name.',
          ),
          scene(
            'The Ordeal',
            30,
            500,
            'harrowing',
            'midnight',
            [0, 2],
            [2],
            'Kai faces the Warden and loses, and in losing learns what he came to find.',
          ),
        ],
      },
      {
        title: 'Return',
        summary: 'Kai carries the prize home and is changed by the road back.',
        frameIndex: 2,
        scenes: [
          scene(
            'The Reward',
            30,
            0,
            'triumphant',
            'dawn',
            [0, 2],
            [],
            'The Warden grants Kai the elixir, and a warning with it.',
          ),
          scene(
            'The Road Back',
            420,
            130,
            'desperate',
            'morning',
            [0],
            [2],
            'The underworld does not let go easily. Kai runs for the gate as it closes.',
          ),
          scene(
            'Resurrection',
            35,
            270,
            'transcendent',
            'noon',
            [0, 1],
            [1],
            'At the Threshold Kai gives up his own escape to save the traveller. The Sage smiles.',
          ),
          scene(
            'Return with the Elixir',
            410,
            400,
            'transformed',
            'sunset',
            [0, 1],
            [0],
            'Kai returns to the village with the elixir. The hills look different now.',
          ),
        ],
      },
    ],
  },
};

const storyCircle: StoryTemplate = {
  id: 'story-circle',
  name: 'Story Circle',
  description: 'A simplified hero’s journey of 8 steps arranged in a cycle of comfort and chaos.',
  frames: [
    {
      title: 'STORY CIRCLE',
      color: 'gold',
      offsetX: 0,
      offsetY: 0,
      width: 780,
      height: 1500,
      notes: (
        [
          ['1. YOU', 'sky', 'A character in a zone of comfort.', 300, 40],
          ['2. NEED', 'yellow', 'But they want something.', 560, 140],
          ['3. GO', 'peach', 'They enter an unfamiliar situation.', 560, 320],
          ['4. SEARCH', 'rose', 'Adapt to it.', 560, 500],
          ['5. FIND', 'rose', 'Get what they wanted.', 300, 580],
          ['6. TAKE', 'lavender', 'Pay a heavy price for it.', 40, 500],
          ['7. RETURN', 'sage', 'Then return to their familiar situation.', 40, 320],
          ['8. CHANGE', 'sage', 'Having changed.', 40, 140],
        ] as [string, string, string, number, number][]
      ).map(([title, color, content, offsetX, offsetY]) => ({
        title,
        color,
        content,
        offsetX,
        offsetY,
        width: NOTE_WIDTH,
      })),
    },
  ],
  characters: [
    {
      name: 'Sam',
      role: 'Protagonist',
      description: 'Someone who has built a careful life and never asked for more.',
      traits: ['cautious', 'observant', 'stubborn'],
    },
    {
      name: 'River',
      role: 'Supporting',
      description: 'A drifter who says exactly what they think.',
      traits: ['unpredictable', 'honest', 'kind'],
    },
    {
      name: 'The Mirror',
      role: 'Antagonist',
      description: 'The version of Sam that would rather never change.',
      traits: ['familiar', 'seductive', 'hollow'],
    },
  ],
  places: [
    {
      name: 'The Comfort Zone',
      description: 'Sam’s home, town and routine.',
      atmosphere: 'Soft, predictable and quietly stifling.',
    },
    {
      name: 'The Unknown',
      description: 'Everywhere Sam has never dared to go.',
      atmosphere: 'Loud, bright and bewildering.',
    },
    {
      name: 'The Abyss',
      description: 'The place where Sam must give something up.',
      atmosphere: 'Dark, silent and honest.',
    },
  ],
  book: {
    title: 'Untitled Novel',
    description: 'A careful life, a sudden need and the price of getting what you want.',
    chapters: [
      {
        title: 'The Descent',
        summary: 'Sam leaves comfort behind to chase a new need.',
        frameIndex: 0,
        scenes: [
          scene(
            'Comfortable Routines',
            40,
            0,
            'complacent',
            'morning',
            [0],
            [0],
            'Sam’s days run like clockwork. Nothing goes wrong, and nothing happens.',
          ),
          scene(
            'The Need Awakens',
            500,
            110,
            'restless',
            'afternoon',
            [0],
            [],
            'A chance remark leaves Sam wanting something for the first time in years.',
          ),
          scene(
            'Into the Unknown',
            50,
            240,
            'uncertain',
            'evening',
            [0, 1],
            [1],
            'Sam follows River into the unknown. Nothing here follows Sam’s rules.',
          ),
        ],
      },
      {
        title: 'The Return',
        summary: 'Sam pays for what was found and comes home changed.',
        frameIndex: 0,
        scenes: [
          scene(
            'The Struggle',
            490,
            370,
            'desperate',
            'night',
            [0, 1],
            [1],
            'Sam and River search for what Sam came for. River warns it will cost more than Sam thinks.',
          ),
          scene(
            'The Heavy Price',
            40,
            490,
            'devastating',
            'midnight',
            [0, 2],
            [2],
            'In the abyss, the Mirror offers Sam the old life back. Sam refuses and loses something dear.',
          ),
          scene(
            'Changed',
            500,
            610,
            'resolved',
            'dawn',
            [0, 1],
            [0],
            'Sam comes home with River. The routines are still there, but Sam no longer lives inside them.',
          ),
        ],
      },
    ],
  },
};

export const storyTemplates: StoryTemplate[] = [threeAct, saveTheCat, herosJourney, storyCircle];
