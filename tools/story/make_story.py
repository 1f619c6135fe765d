#!/usr/bin/env python3
"""Writes the story tables: assets/Data/GameData/PlotExpression.csv and PlotTalk.csv.

One conversation per chapter of PlotList (24 lines each, the last 23), rows A1 to A599 in order. Each line
names its speaker as "<code>: text", where the code is an expression row (A1-A8 Poppy, B1-B8 Grandpa Oren,
C1-C8 Juno, D1 the dog; M for Mayor Bramble, D2, and V for the keeper's voice, D3). A chapter's cast sets who stands on which side and in
which slot; the speaker's entry gets the "@". In the texts a comma is written "@" and {dog} is the dog's name
("____"), as the panel reads them.

    python3 tools/story/make_story.py
"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "Data", "GameData")

NAMES = {"A": ("Poppy", "波比"), "B": ("Grandpa Oren", "奥伦爷爷"), "C": ("Juno", "朱诺")}
MOODS = ["happy", "surprised", "sad", "cross", "thinking", "laughing", "worried", "proud"]
MOODS_CN = ["开心", "惊讶", "难过", "生气", "思考", "大笑", "担心", "骄傲"]

# (left cast, right cast): each a list of three slots holding a character letter or "" (A, B, C, D = the
# dog D1, M = the mayor D2, V = the voice D3; a line of the mayor or the voice is written M1 or V1 and
# stands for D2 or D3).
CASTS = {
    "home": (["A", "D", ""], ["B", "", ""]),
    "trio": (["A", "D", ""], ["C", "", ""]),
    "all": (["A", "D", ""], ["C", "B", ""]),
    "mayor": (["A", "D", ""], ["M", "C", ""]),
    "voice": (["A", "D", ""], ["V", "C", ""]),
}

CHAPTERS = [
    ("home", """
B1: Poppy, wake up! The shop opens in an hour and the ovens are still cold.
A5: Five more minutes, Grandpa. {dog} is still asleep on my feet.
D1: Woof!
A6: All right, all right. Nobody sleeps through {dog}'s breakfast bark.
B1: Good. Today you bake the first tray of Candy Town drops by yourself.
A2: By myself? With the old recipe book?
B5: With the recipe book. It has been in our family for a hundred years.
A1: I will be careful with it. I promise.
B2: Wait... where is the book? It was right here on the shelf last night.
A2: The window is open! Look, pages are blowing down the street!
D1: Woof! Woof!
B7: The wind took the whole book apart. Without it, the shop cannot bake a thing.
A8: Then we get it back. Every single page.
B5: The pages will not stop in Candy Town. The wind blows far across the land.
A4: Then I will go as far as the wind does.
B3: You are braver than I was at your age, Poppy.
A1: I learned from the best baker in town.
B6: Flattery will not warm the ovens. But it helps my heart.
D1: Woof!
A6: {dog} agrees. {dog} is coming too.
B1: Take this satchel. Put every page you find inside, and keep it dry.
A8: First page spotted! It is stuck on the fountain.
B8: Then the journey begins. Clear the candies around the square and bring it home.
A1: Here we go, {dog}!
"""),
    ("trio", """
A1: Lollipop Lane! Everything here is striped like a candy cane.
D1: Woof?
A6: No, {dog}, you cannot eat the lamp posts.
C2: Hey! Watch where your dog is sniffing. That is my map!
A2: Oh! Sorry. He thinks paper smells like cake.
C5: This paper does smell like cake. Is it yours?
A8: It is a page from my family's recipe book! The wind stole it this morning.
C1: Then it is a lucky wind. I am Juno. I draw maps of places nobody has drawn yet.
A1: I am Poppy. And this is {dog}.
D1: Woof!
C6: A baker and a dog chasing a flying book. That is a story worth drawing.
A5: Do you know where the wind goes after Lollipop Lane?
C5: East. Always east. Past the Chocolate River and up into the mountains.
A7: That sounds far.
C1: Far is my favourite distance. I could use company.
A2: You would come with us?
C8: Someone has to make sure you do not walk in circles.
A6: Deal. But first we need this page back. It is tangled in the lollipop vines.
C5: The vines only loosen when the candies around them are cleared.
A4: Then let us clear them.
D1: Woof! Woof!
C6: Your dog is very enthusiastic.
A1: He is the best helper in the whole land.
C1: Then the three of us had better get moving.
"""),
    ("all", """
A2: The Chocolate River is so wide. How do we cross it?
C5: There used to be a bridge of biscuits here. It must have sunk.
B1: Poppy! I found you at last.
A2: Grandpa? You came all this way?
B6: Someone has to deliver your lunch. And I know this river from my youth.
C1: You must be Grandpa Oren. Poppy talks about you every hour.
B8: Only every hour? I expected more.
D1: Woof!
A5: Grandpa, how did people cross the river when you were young?
B5: We rode the chocolate ferry. The ferryman only sails when the docks are clean.
C7: The docks are covered in sticky candies.
A8: Sticky is what we are good at.
B1: I brought two pages that landed in my garden. Keep them safe.
A1: Thank you! That makes three pages.
C5: And another one is floating on the river. Look!
A2: {dog}, no! Do not jump in!
D1: Woof!
B2: Too late. That dog swims like a fish.
A6: He has the page in his mouth. Good boy!
C6: A soggy page is still a page.
B5: Dry it in the sun. Chocolate dries quickly.
A1: Four pages. The book is starting to come back.
B8: I will go home and keep the ovens warm for you.
A3: Be careful on the way, Grandpa.
"""),
    ("trio", """
C1: Sugar Mountain. The peak is where the wind rests at night.
A7: It looks very high. And very slippery.
D1: Woof...
A6: Do not worry, {dog}. I will carry you on the steep parts.
C5: The path is made of sugar crystals. They break when you step too hard.
A5: Then we step lightly.
C2: Look up. Something white is flapping at the top.
A2: That must be a page!
C8: I drew a path for us last night. It zigzags, but it is safe.
A1: You are a wonderful map-maker, Juno.
C6: I know. But thank you for saying it.
A4: The crystals are blocking the way again.
C5: Clear them in groups. Big groups make the path shake less.
D1: Woof! Woof!
A2: {dog} found a cave. It is warm inside.
C1: We can rest there. The peak can wait until morning.
A3: I miss the shop. And the smell of warm bread.
C3: I never had a shop to miss. Maps are my home.
A1: Then when this is over, our shop can be your home too.
C2: You mean that?
A8: Every map-maker needs a place to come back to.
D1: Woof!
C6: Even the dog agrees. Let us climb.
A8: Page five, here we come!
"""),
    ("trio", """
A1: The Honey Forest smells wonderful.
C7: Stay close. The honey is sticky and the bees are grumpy.
D1: Woof?
A4: {dog}, leave the beehive alone!
C5: The bees guard something. I see paper in the honeycomb.
A2: Another page! But how do we get it without angering the bees?
C5: Bees love flowers. If we clear the path to the meadow, they will fly away.
A1: A plan! I like plans.
C6: You like plans that end with cake.
A6: Every good plan ends with cake.
A7: The honey jars are so heavy. They will not move.
C1: Break them open from the side. The honey runs out and frees the path.
D1: Woof! Woof!
A2: The bees are flying to the meadow! It worked!
C8: Now quickly, before they come back.
A8: Got it! Page six is a recipe for honey cakes.
C2: Honey cakes? I have never tasted one.
A1: Then I will bake you a whole tray when we are home.
C1: I will hold you to that.
A5: Juno, why do you travel alone?
C3: My village was small. Everyone knew where everything was. I wanted to find what nobody knew.
A1: That is a good reason to travel.
C6: And now I have found a flying recipe book. Best reason yet.
D1: Woof!
"""),
    ("mayor", """
M1: Halt! Who walks into Jelly Lake without greeting the mayor?
A2: Oh! Hello. I am Poppy. This is Juno and {dog}.
D1: Woof!
M1: I am Mayor Bramble. And your dog is licking my statue.
A6: Sorry! He likes anything shiny.
C5: Mayor, have you seen loose pages fly over the lake?
M1: Pages? Yes. Three of them landed in the jelly last week.
A2: Three! Where are they now?
M1: Stuck. The jelly is wobbling too much to reach them.
C5: The jelly wobbles when the candies on top are out of balance.
M1: Exactly. My town has tried for days.
A8: Let us try. We are good at clearing candies.
M1: If you calm the lake, the pages are yours. And a medal too.
A1: We do not need a medal. Just the pages.
C6: I would not say no to a medal.
A6: Juno!
C8: What? Medals look good on maps.
A5: The first page is near the shore. Easy.
D1: Woof! Woof!
M1: Your dog is helping? Remarkable.
A8: He found the second one by smell.
M1: And the third is in the centre of the lake.
C1: Then the centre is where we go next.
A1: Thank you for trusting us, Mayor Bramble.
"""),
    ("trio", """
A2: Caramel Canyon is so deep I cannot see the bottom.
C5: The wind drops pages here because the canyon walls block it.
D1: Woof?
A6: {dog} thinks there is something down there.
C1: Dogs have good noses. I trust him.
A7: How do we get down?
C8: I mapped a staircase carved into the caramel years ago.
A2: You have been here before?
C3: Once. I fell and twisted my ankle. I turned back.
A3: Oh Juno. I am sorry.
C1: It was a long time ago. This time I have friends.
A1: This time we go down together.
C5: Watch the caramel walls. They harden when you wait too long.
A4: Then we do not wait. Quick moves!
D1: Woof! Woof!
A2: I see it! Two pages under a caramel rock.
C5: Break the rock from both sides at once.
A8: Done! Pages eight and nine.
C6: Your grandfather will be so proud.
A1: He will say he knew it all along.
C6: Grandfathers always do.
A5: Juno, what is at the bottom of the canyon?
C1: The Berry Garden. The sweetest place on any map.
A1: Then let us go see it.
"""),
    ("trio", """
A2: The Berry Garden! The berries are as big as my head.
D1: Woof!
A4: {dog}, spit that out. It belongs to the garden.
C5: The gardener left a note on the gate.
A5: What does it say?
C1: The vines grew wild and swallowed the paths. Anyone who clears them may pick a basket.
A8: A basket of berries for the shop would be perfect.
C7: The vines are thick. They grow back if we are slow.
A1: Then we are fast.
A2: There is a page wrapped in the blackberry bush!
C5: Careful. Those thorns are sharp.
D1: Woof...
A7: Did {dog} get pricked?
C1: Only his pride. He is fine.
A6: Brave boy. Here, have a berry.
C8: I will draw the garden with every path clear. The gardener will love it.
A1: You are kind, Juno.
C6: I am practical. Gardeners pay in pie.
A6: Pie is an excellent payment.
A8: Page ten is safe. It is the recipe for berry tarts.
C2: Your family had a recipe for everything.
A1: Grandpa says baking is how our family says thank you.
C1: Then I think I owe your family a lot of thank yous.
A6: Let us keep walking. Frosted Valley is next.
"""),
    ("trio", """
A7: It is so cold. My fingers are freezing.
C5: Frosted Valley. The ice never melts here.
D1: Woof...
A3: {dog} is shivering. Come here under my scarf.
C1: There is a page frozen inside that block of ice.
A2: How do we get it out without tearing it?
C5: Crack the ice around it, layer by layer. Thick ice takes more hits.
A8: Layer by layer. Just like a cake.
C6: You turn everything into a cake.
A6: Because everything is better as a cake.
A4: The ice is harder than I thought.
C1: Keep going. Match the candies right on top of it.
D1: Woof! Woof!
A2: It cracked! The page is free!
C8: And it is not even wet. Ice keeps paper safe.
A5: Page eleven. What does it say?
C5: Snowflake biscuits. With a drawing of a little dog.
A2: That looks just like {dog}!
C6: Maybe your family always had a dog like him.
A1: Maybe that is why he found me.
D1: Woof!
C1: Come on. There is a harbour beyond the valley. It is warmer there.
A8: Warm sounds wonderful.
A1: Let us go, {dog}.
"""),
    ("mayor", """
M2: Poppy! Juno! I did not expect to see you in Cookie Harbour.
A2: Mayor Bramble? What are you doing so far from Jelly Lake?
M1: Mayors take holidays too. Mine is on a boat.
C5: Mayor, have you seen any pages blowing around the harbour?
M7: Seen them? One landed on my hat and then flew onto that ship.
D1: Woof!
A5: Which ship?
M1: The big one. The Cookie Queen. She sails at sunset.
C7: Then we have until sunset.
A8: Plenty of time!
M3: The docks are full of boxes. The sailors cannot load the ship.
C5: If we clear the boxes, the sailors will let us aboard.
A1: Let us help them.
M8: I will supervise.
C6: Of course you will.
A4: These boxes are stacked three high.
C1: Take the top ones first. The bottom ones break after.
D1: Woof! Woof!
M2: Your dog is pushing boxes with his nose!
A6: He learned from watching us.
A8: The captain says we can come aboard. The page is on the mast.
M1: Well done. I will tell Jelly Lake about you.
C6: Tell them about the medal you still owe us.
M6: Ha! Consider it on its way.
"""),
    ("trio", """
A2: We are up in the clouds! Marshmallow Clouds!
C5: The ship's balloon brought us here. The captain said pages love the sky.
D1: Woof!
A7: {dog}, do not jump. These clouds are soft but they are very high.
C1: Everything here is soft. Soft floors, soft walls, soft beds.
A6: I could sleep here for a week.
C6: No sleeping. We have pages to find.
A5: I see two pages circling above that big cloud.
C5: The wind spins in circles here. We need to break the circle.
A1: How?
C8: Clear the marshmallows in the middle. The wind will lose its centre.
A4: The marshmallows keep puffing back.
C1: Clear the big ones first. They are the ones that refill the others.
D1: Woof! Woof!
A2: The wind is stopping! The pages are floating down!
C6: Catch them!
A8: Got one!
D1: Woof!
A6: And {dog} got the other. Thirteen pages!
C1: More than half the book.
A1: Grandpa will be able to bake again soon.
C5: The captain says the next stop is Peppermint Bridge.
A8: Then let us land and find it.
A1: Goodbye, soft clouds!
"""),
    ("all", """
B1: Poppy! Over here!
A2: Grandpa! How did you get to Peppermint Bridge?
B6: I took the train. Old men do not chase winds on foot.
C1: It is good to see you again, Grandpa Oren.
B1: And you, Juno. Thank you for keeping my granddaughter safe.
C6: She keeps me safe, mostly.
D1: Woof!
B6: And {dog}! You look taller. Adventure suits you.
A5: Why did you come, Grandpa?
B7: The bridge is in trouble. If it breaks, the north of the land is cut off.
A2: Is that why the wind stops here?
B5: The wind pushes everything against the bridge. Pages included.
C5: I see three pages pressed against the railings.
A4: And the bridge is cracking under all that weight.
B1: Clear the candies on the bridge. Lighter bridge, stronger bridge.
A8: We will do it.
C1: Start from the middle and work outwards.
D1: Woof! Woof!
B2: That dog just ran across the whole bridge in one breath!
A6: He is showing us the safe path.
A8: Three more pages! Sixteen now.
B8: My grandmother wrote that one. Peppermint swirls.
A3: I wish I had met her.
B1: You have her hands. She would be proud of you.
"""),
    ("trio", """
A1: Toffee Town. Everyone here walks very slowly.
C5: The streets are made of toffee. Your shoes stick if you stand still.
D1: Woof...
A6: {dog}'s paws are stuck. Hold on!
C1: Lift him up. I will clear the toffee around him.
A2: There! He is free.
D1: Woof!
C5: The townspeople say a page flew into the clock tower.
A7: The clock tower? It stopped at noon. Maybe the page jammed it.
C8: Then we fix the clock and get our page.
A5: How do we reach it? The street to the tower is full of toffee blocks.
C1: Break them in a line. The line clears faster.
A4: These toffees are thick.
C5: Thick takes two hits. Keep going.
A2: The tower door is open!
C6: The clock is ticking again. The whole town is cheering.
A8: And the page is ours. Seventeen.
C2: What recipe is it?
A1: Toffee apples. Grandpa makes them every autumn.
C1: Then autumn at your shop must smell amazing.
A6: It does. You will see.
D1: Woof!
A1: {dog} wants a toffee apple right now.
C6: So do I. Let us find the next page and then find apples.
"""),
    ("trio", """
A2: Sherbet Beach! The sand fizzes under my feet!
C6: It tickles. Even I am laughing.
D1: Woof! Woof!
A6: {dog} is rolling in the sherbet. He will be fizzy for days.
C5: There is a page in a bottle on the waves.
A2: A message in a bottle? No, a recipe in a bottle!
C1: The tide will bring it in. But the beach is blocked by sandcastles.
A5: Whose sandcastles?
C7: Nobody's. The wind built them overnight.
A4: Then the wind will not mind if we knock them down.
C5: Knock the tall ones down first. They cast shadows on the others.
A8: Here comes the bottle!
D1: Woof!
A6: {dog} caught it. Again.
C1: That dog should have his own map.
A1: Page eighteen. Sherbet fizz drops.
C5: Poppy, look at the horizon. The wind is turning inland.
A7: Towards the hills?
C1: Gumdrop Hills. I can see them from here.
A3: Juno, I am a little tired.
C3: So am I. Let us rest by the water tonight.
A1: Thank you for coming all this way with me.
C1: I would not have missed it for any map.
A6: Tomorrow, the hills.
"""),
    ("trio", """
A1: Gumdrop Hills. They bounce when you walk!
C6: Careful. You will bounce all the way back to the beach.
D1: Woof!
A6: {dog} loves it. Look at him go!
C5: The pages are hidden under the gumdrops. The hills swallowed them.
A7: How many?
C1: Two, I think. One on each hill.
A5: Which hill first?
C8: The taller one. From the top, we can see the other.
A4: The gumdrops are stuck together in clumps.
C1: Match them in fives and they burst into sparkles.
A2: Sparkles! That clears everything around!
C6: I told you. Fives are magic.
D1: Woof! Woof!
A8: Page nineteen!
C5: And I can see the second from here. In the valley between the hills.
A1: Race you there!
C2: That is not fair. You have a dog.
A6: Then run faster!
A8: Page twenty! We made it.
C1: Twenty pages. Only a few chapters of the book are left.
A5: Do you think the rest are far?
C1: The castle on the horizon holds the answer. Nougat Castle.
A8: Then to the castle!
"""),
    ("voice", """
V1: Who goes there? Who climbs the walls of Nougat Castle?
A2: Who said that?
C7: I cannot see anyone.
D1: Woof! Woof!
V1: Your dog can hear me. But he cannot see me either.
A5: Are you the owner of the castle?
V1: I am the castle's keeper. I keep what the wind brings.
A2: Then you have my pages!
V1: I have four of them. Locked in the tower.
C5: What do you want for them?
V1: Prove that you deserve them. Clear the courtyard.
A4: That is all?
V1: The courtyard is full of nougat walls. Nobody has cleared it in years.
C1: Walls stop lines of candies. We have to go around them.
A8: Around, then. We are good at around.
D1: Woof!
V1: Your dog is brave. And your friend draws maps. What do you do?
A1: I bake. Or I will, once my book is whole.
V1: Bakers. I have not met a baker in a very long time.
C5: The courtyard is clear. Keeper, the tower!
V1: The door is open. Take your pages.
A8: Four pages! Twenty-four now.
V1: Come back one day and bake for me, baker.
A1: I promise I will.
"""),
    ("trio", """
A2: Fudge Falls! It is a waterfall made of chocolate fudge!
C6: Do not even think about drinking from it.
D1: Woof?
A6: That means you too, {dog}.
C5: The keeper said the next page is behind the falls.
A7: Behind? We have to go through the fudge?
C1: There is a path along the rocks. If the stepping stones are clear.
A5: And they are covered in candies.
C8: Of course they are. Everything is covered in candies.
A4: Let us clear them one stone at a time.
C1: The bread maker in the cave keeps baking loaves onto the path.
A2: A bread maker? Out here?
C5: Hit it twice and it bakes a loaf. Collect the loaves to clear the way.
A1: It is like a tiny bakery!
D1: Woof! Woof!
A6: {dog} wants the loaves.
C6: {dog} wants everything.
A8: We are through. The page is on a ledge behind the falls.
C1: Page twenty-five. Look at the writing on the back.
A5: It says: The last page waits where the journey started.
C2: Where the journey started? Candy Town?
A7: But we left Candy Town weeks ago.
C1: Let us keep gathering pages. The end will find us.
A1: You are right. Forward first.
"""),
    ("trio", """
A1: Praline Park. It is so quiet here.
C5: The park is closed. The gates are locked with praline chains.
D1: Woof...
A3: {dog} wants to play on the grass.
C1: Everyone does. The town misses the park.
A5: Why is it locked?
C7: The fountain broke. Candies clogged it and the gardeners gave up.
A4: Then we unclog it.
C8: That is the spirit.
A2: There are two pages stuck in the fountain's pipes!
C5: Clear the candies in the pipes and the water will push the pages out.
A8: Like a big candy vacuum.
C6: A very wet candy vacuum.
D1: Woof! Woof!
A2: The water is running! The pages are flying out!
C1: Catch them before they land in the pond!
A6: Got them both!
C8: Twenty-seven pages.
A1: The gardeners are opening the gates. The children are running in.
C1: That is the best reward there is.
A6: {dog} is running with them.
C6: Let him play. We have earned a rest.
A3: It was not rest I needed. It was this: a happy park.
A1: Then tomorrow, the train station.
"""),
    ("all", """
B1: Poppy! Juno! I sent a letter to every station on the line.
A2: Grandpa! You are here again!
B6: Cinnamon Station is only two stops from home. Old men can manage two stops.
C1: Good to see you, Grandpa Oren.
D1: Woof!
B1: And {dog}. Look how dusty you are. You need a bath.
A6: He will not like that.
B5: The station master found two pages on the tracks. But the trains cannot run.
C5: Why not?
B7: The tracks are blocked by cinnamon rolls. Giant ones.
A4: Who puts giant cinnamon rolls on a train track?
B6: The wind, of course.
C1: We clear the tracks, the trains run, and we get the pages.
A8: Simple!
B1: Nothing is simple. But you make it look simple.
A5: The rolls are glued together with icing.
C5: Break the icing first. Then the rolls come apart.
D1: Woof! Woof!
B2: That dog pulled a roll off the track by himself!
A6: He has been practising.
B8: Here are the pages. Twenty-nine.
A1: Grandpa, come with us for the last part.
B1: I will meet you at home. Someone has to warm the ovens.
A8: Then we will not be long.
"""),
    ("trio", """
A2: Vanilla Island! The water is so clear.
C5: The train station said a page flew to the island lighthouse.
D1: Woof?
A6: Yes, {dog}, we have to take a boat.
C1: The boatman wants us to clear the pier before he sails.
A4: Everybody wants us to clear something.
C6: That is what happens when you are good at it.
A5: Juno, do you think the wind is doing this on purpose?
C5: Maybe. It sent us through every place on my map.
A1: Maybe it wanted us to see the whole land.
C1: Maybe it wanted us to meet.
A6: Then I forgive the wind.
D1: Woof!
A7: The pier is covered in shells.
C5: Match the candies next to them. The shells crack open.
A2: There are pearls inside!
C8: And one shell has our page rolled up inside it.
A8: Page thirty!
C1: Look at the lighthouse. Its light is pointing back towards the mainland.
A5: Towards the market?
C5: Maple Market. The busiest place in the land.
A1: If a page is there, someone might have picked it up.
C1: Then we will ask everyone.
D1: Woof! Woof!
"""),
    ("mayor", """
M1: Welcome to Maple Market! Fresh syrup, fresh friends!
A2: Mayor Bramble? Again?
M6: I retired. Well, I went on a very long holiday. I sell syrup now.
C6: Of course you do.
D1: Woof!
M1: {dog}! I saved a maple biscuit for you.
A5: Mayor, have you seen any pages in the market?
M5: A merchant was selling one as a lucky charm.
A4: Selling my grandmother's recipe?
M7: Do not worry. I know him. He will trade it for something sweet.
C5: Something sweet? We do not have anything.
A8: Then I will bake something.
M2: Here? In the market?
A1: Every market has an oven somewhere.
M1: The baker's stall is blocked by syrup barrels.
C1: Then we clear the barrels first.
A4: These barrels are stuck in syrup.
C5: Match them in a row. The syrup will drain away.
D1: Woof! Woof!
A6: The oven is free! One batch of maple drops coming up.
M8: The merchant is trading! The page is yours.
A8: Page thirty-one!
M1: You bake like your grandfather, Poppy.
A1: That is the best thing anyone has ever said to me.
"""),
    ("trio", """
A2: The Rainbow Bakery! I have heard about this place all my life.
C1: It is the most famous bakery in the land.
D1: Woof!
A6: {dog} smells cake. Lots of cake.
C5: The baker sent word. She found three pages in her flour sacks.
A8: Three at once!
C7: But the bakery has a problem. The ovens are stuck on rainbow mode.
A5: What is rainbow mode?
C1: Everything comes out in seven colours. Even the bread.
A6: That sounds wonderful, actually.
C6: The customers do not agree.
A4: Then let us fix it. How?
C5: The colour bombs in the ovens got tangled. Swap two of them and they reset.
A2: Swapping two colour bombs? That makes the whole board flash!
C8: Exactly.
D1: Woof! Woof!
A2: It worked! The ovens are baking normal bread again.
C1: The baker is bringing the pages.
A8: Thirty-four pages.
C5: And she is asking you to bake with her for one day.
A1: One day? I would love to.
C6: I will draw the bakery while you bake.
A1: And {dog} will taste everything.
D1: Woof!
"""),
    ("voice", """
V1: Baker. You kept your promise to come back.
A2: Keeper? You are at the Starlight Fair?
V1: The castle was lonely. The fair is full of lights.
C5: Keeper, the wind has gone quiet. Is the journey over?
V1: Almost. The last pages are here, hidden in the fair's games.
D1: Woof!
V1: Your dog remembers me. Good dog.
A5: Which games?
V1: The ring toss. The carousel. And the big wheel.
C1: Three games, three pages.
A8: Let us win them all.
V1: The games are hard. The fair has not had a winner in years.
A4: Then it is time it had one.
C5: The ring toss first. The rings are made of candy.
A6: Match the rings. Easy.
D1: Woof! Woof!
C2: The carousel is spinning too fast!
A1: Clear the candies on the gears. It will slow down.
V1: Well done. Now the big wheel.
C8: From the top, I can see the whole land. Every place we passed.
A8: The last page of the fair! Thirty-seven!
V1: One more remains. Where the journey started.
A1: Candy Town. Then that is where we go.
V1: Go then. And take the fair's lights with you in your heart.
"""),
    ("trio", """
A1: The Sweet Dream Express. The night train home.
C1: The conductor says we will be in Candy Town by morning.
D1: Woof...
A6: {dog} is already asleep on the seat.
C6: He earned it. He found more pages than both of us.
A5: Juno, what will you do when we are home?
C3: I do not know. I always leave when a map is finished.
A3: Do you have to leave?
C5: There are still places nobody has drawn.
A1: Then draw them. And come back to the shop between each one.
C2: Every time?
A8: Every time. There will always be a room above the shop for you.
C1: Then I will always come back.
D1: Woof!
A6: {dog} is talking in his sleep.
C7: Poppy, the train is slowing down.
A2: Candy drops are blocking the tracks!
C5: The wind left one last surprise.
A4: Then we clear it. One last time.
C1: Together.
A8: The track is clear. The train is moving again.
C6: And the sun is coming up over Candy Town.
A1: We are almost home.
D1: Woof!
"""),
    ("all", """
B1: Poppy! Juno! {dog}! You are home!
A1: Grandpa! We found thirty-seven pages!
B2: Thirty-seven? That is almost the whole book.
C5: The keeper said the last page waits where the journey started.
A5: Where the journey started... the shelf!
B5: The shelf where the book always stood?
D1: Woof! Woof!
A2: {dog} is scratching behind the shelf!
B2: There is something stuck in the crack of the wall.
A8: The last page! It never left the shop!
C6: The whole time, it was right here.
B6: And you went around the whole land to find out.
A1: I would do it again.
C1: So would I.
D1: Woof!
B1: The book is whole. Poppy, will you bake the first tray?
A2: By myself?
B8: By yourself. You are a real baker now.
C8: I will draw the last map. The one with the way home.
A8: Candy Town drops, fresh from the oven!
B6: Just like your grandmother's.
C1: They are delicious, Poppy.
A1: Welcome home, everyone.
"""),
]


def line_cells(cast, speaker_code):
    """The Left and Right cells of a line: the cast's default expressions, the speaker's expression and "@"."""
    letter = speaker_code[0]
    if letter in "MV":  # the mayor and the voice have one expression each
        speaker_code = "D2" if letter == "M" else "D3"
    default = {"A": "A1", "B": "B1", "C": "C1", "D": "D1", "M": "D2", "V": "D3"}
    cells = []
    found = False
    for side in cast:
        entries = []
        for who in side:
            if not who:
                entries.append("")
            elif who == letter:
                entries.append(speaker_code + "@")
                found = True
            else:
                entries.append(default[who])
        while entries and not entries[-1]:
            entries.pop()
        cells.append("|".join(entries))
    if not found:
        sys.exit("speaker %s is not in the cast %s" % (speaker_code, cast))
    return cells


def main():
    rows = []
    for chapter, (cast_name, text) in enumerate(CHAPTERS, start=1):
        cast = CASTS[cast_name]
        lines = [l for l in text.strip().split("\n") if l.strip()]
        want = 23 if chapter == len(CHAPTERS) else 24
        if len(lines) != want:
            sys.exit("chapter %d has %d lines; it needs %d" % (chapter, len(lines), want))
        for k, line in enumerate(lines, start=1):
            code, said = line.split(":", 1)
            left, right = line_cells(cast, code.strip())
            said = said.strip().replace(",", "@").replace("{dog}", "____")
            rows.append((left, right, "第%d章 第%d句" % (chapter, k), said))
    if len(rows) != 599:
        sys.exit("%d talk rows; the table has 599" % len(rows))
    with open(os.path.join(OUT, "PlotTalk.csv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("TalkID,Left,Right,CN,EN\n")
        f.write("row,left slots (| between; @ marks the speaker),right slots,Chinese line (not read),English line (@ = comma; ____ = the dog's name)\n")
        for n, (left, right, cn, en) in enumerate(rows, start=1):
            f.write("A%d,%s,%s,%s,%s\n" % (n, left, right, cn, en))

    with open(os.path.join(OUT, "PlotExpression.csv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("ExpressionID,Path,CN,EN\n")
        f.write("row,portrait sprite (empty: no picture),Chinese name (not read),display name (D1: the dog's default name)\n")
        for letter in "ABC":
            en, cn = NAMES[letter]
            for k in range(8):
                f.write("%s%d,UI/MissionTalk/Rose/%s%d,%s（%s）,%s\n" % (letter, k + 1, letter, k + 1, cn, MOODS_CN[k], en))
        f.write("D1,UI/MissionTalk/Rose/D1,布丁,Pudding\n")
        f.write("D2,UI/MissionTalk/Rose/D2,布兰博镇长,Mayor Bramble\n")
        f.write("D3,,神秘的声音,Keeper\n")


if __name__ == "__main__":
    main()
